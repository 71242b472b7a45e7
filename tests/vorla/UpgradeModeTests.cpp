#include "device/VirtualMidiPorts.h"
#include "tests/support/RecordBytes.h"
#include "vorla/firmware/DeviceHelpers.h"
#include "vorla/firmware/UpgradeMode.h"

#include <gtest/gtest.h>

namespace
{
// Virtual ports installed as the system's, with outputs that record what reaches them.
struct RecordingPorts
{
    void addOutput(const juce::String& name)
    {
        ports.addOutput(name,
                        [this, n = ports.outputNames().size()](const juce::MidiMessage& m)
                        {
                            const juce::ScopedLock sl(lock);
                            received[n].push_back({m, juce::Time::getMillisecondCounterHiRes()});
                        });
    }

    std::vector<juce::String> hexReceivedBy(int output) const
    {
        const juce::ScopedLock sl(lock);
        std::vector<juce::String> hex;
        if (received.count(output) > 0)
            for (const auto& [m, t] : received.at(output))
                hex.push_back(
                    hexOf(std::vector<juce::uint8>(m.getRawData(), m.getRawData() + m.getRawDataSize())));
        return hex;
    }

    std::vector<double> timesAt(int output) const
    {
        const juce::ScopedLock sl(lock);
        std::vector<double> times;
        for (const auto& [m, t] : received.at(output))
            times.push_back(t);
        return times;
    }

    VirtualMidiPorts ports;
    ScopedMidiPortsReplacement replacement{ports};
    juce::CriticalSection lock;
    std::map<int, std::vector<std::pair<juce::MidiMessage, double>>> received;
};

const std::vector<juce::String> resetPacket = {"9F 05 05", "9F 05 05", "9F 05 05", "9F 05 05", "9F 05 05",
                                               "9F 05 05", "9F 05 05", "9F 05 05", "9F 05 05", "9F 05 05",
                                               "9F 01 0D", "9F 00 03", "9F 00 00", "9F 04 09", "9F 00 02",
                                               "9F 00 00", "9F 0B 0D"};
} // namespace

TEST(UpgradeRequest, IsSentTwiceOnTheExactlyNamedPort)
{
    struct Row
    {
        int pid;
        std::vector<juce::String> expected;
    };
    const Row rows[] = {
        {141, {"F0 1D 03 01 0D 00 7F 7F F7", "F0 1D 03 01 0D 00 7F 7F F7"}},
        {126, {"F0 1D 03 00 6E 00 7F 7F F7", "F0 1D 03 00 6E 00 7F 7F F7"}},
        {103,
         {"F0 1D 03 00 67 00 7F 7F F7", "F0 1D 03 00 67 55 7F F7", "F0 1D 03 00 67 00 7F 7F F7",
          "F0 1D 03 00 67 55 7F F7"}},
        {101,
         {"F0 1D 03 00 65 00 7F 7F F7", "F0 1D 03 00 65 55 7F F7", "F0 1D 03 00 65 00 7F 7F F7",
          "F0 1D 03 00 65 55 7F F7"}},
        {105, {"F0 1D 03 00 69 00 7F 7F F7", "F0 1D 03 00 69 00 7F 7F F7"}},
    };
    for (const auto& row : rows)
    {
        RecordingPorts recording;
        recording.addOutput("dravin 5 quib");
        recording.addOutput("Dravin 5 Quib");
        recording.addOutput("Dravin 5 Quib");
        const auto port = vorla::sendUpgradeRequest("Dravin 5 Quib", row.pid);
        EXPECT_NE(port, nullptr) << row.pid;
        EXPECT_TRUE(recording.hexReceivedBy(0).empty()) << row.pid;
        EXPECT_EQ(recording.hexReceivedBy(1), row.expected) << row.pid;
        EXPECT_TRUE(recording.hexReceivedBy(2).empty()) << row.pid;
    }
}

TEST(UpgradeRequest, APortThatDoesNotOpenGetsNothingAndGivesNull)
{
    RecordingPorts recording;
    recording.addOutput("Dravin 5 Quib");
    recording.ports.setOutputRefusesToOpen("Dravin 5 Quib", true);
    EXPECT_EQ(vorla::sendUpgradeRequest("Dravin 5 Quib", 143), nullptr);
    EXPECT_EQ(vorla::sendUpgradeRequest("Dravin 4 Quib", 142), nullptr);
    EXPECT_TRUE(recording.hexReceivedBy(0).empty());
}

TEST(ClosingReset, GoesToEveryStrictUpgradePortAndNoOther)
{
    RecordingPorts recording;
    for (const auto* name :
         {"Vorla firmware upgrade", "Arvex X", "Vorla firmware upgrade 2", "vorla firmware upgrade"})
        recording.addOutput(name);

    vorla::sendClosingReset();

    EXPECT_EQ(recording.hexReceivedBy(0), resetPacket);
    EXPECT_TRUE(recording.hexReceivedBy(1).empty());
    EXPECT_EQ(recording.hexReceivedBy(2), resetPacket);
    EXPECT_TRUE(recording.hexReceivedBy(3).empty());

    // At least 2 ms before every message, and the second port only after the first one's 10 ms.
    const auto first = recording.timesAt(0);
    const auto second = recording.timesAt(2);
    for (size_t i = 1; i < first.size(); ++i)
        EXPECT_GE(first[i] - first[i - 1], 2.0) << i;
    EXPECT_GE(second.front() - first.back(), 12.0);
}

TEST(ClosingReset, SkipsAPortThatDoesNotOpenAndGoesOn)
{
    RecordingPorts recording;
    recording.addOutput("Vorla firmware upgrade");
    recording.addOutput("Vorla firmware upgrade 2");
    recording.ports.setOutputRefusesToOpen("Vorla firmware upgrade", true);
    vorla::sendClosingReset();
    EXPECT_TRUE(recording.hexReceivedBy(0).empty());
    EXPECT_EQ(recording.hexReceivedBy(1), resetPacket);
}

TEST(DeviceHelpers, StrictNamesNeedTheUpgradeWordsInTheirCase)
{
    struct Row
    {
        const char* name;
        bool strict;
    };
    const Row rows[] = {{"Vorla firmware upgrade", true},
                        {"Vorla firmware upgrade 2", true},
                        {"USB Vorla firmware upgrade", true},
                        {"VORLA FIRMWARE UPGRADE", false},
                        {"vorla firmware upgrade", false},
                        {"Vorla firmware", false},
                        {"Arvex X", false},
                        {"", false}};
    for (const auto& row : rows)
    {
        EXPECT_EQ(vorla::DeviceHelpers::validDeviceName(row.name, true), row.strict) << row.name;
        EXPECT_TRUE(vorla::DeviceHelpers::validDeviceName(row.name, false)) << row.name;
    }
}

TEST(DeviceHelpers, NamesComeWithoutDuplicatesOrBlanksInSystemOrder)
{
    VirtualMidiPorts ports;
    const ScopedMidiPortsReplacement replacement(ports);
    for (const auto* name : {"Dravin 5 Quib", "  ", "Arvex X", "Dravin 5 Quib", "dravin 5 quib", ""})
    {
        ports.addOutput(name, [](const juce::MidiMessage&) {});
        ports.addInput(juce::String(name) + (juce::String(name).trim().isEmpty() ? "" : " in"));
    }
    EXPECT_EQ(vorla::DeviceHelpers::getDeviceNames(true),
              juce::StringArray({"Dravin 5 Quib", "Arvex X", "dravin 5 quib"}));
    EXPECT_EQ(vorla::DeviceHelpers::getDeviceNames(false),
              juce::StringArray({"Dravin 5 Quib in", "Arvex X in", "dravin 5 quib in"}));
}
