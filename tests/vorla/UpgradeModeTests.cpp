/*
 * Drives the upgrade-mode functions and the wizard against virtual MIDI ports installed in place
 * of the system's. RecordingPorts keeps every message each output index receives, with its arrival
 * time, under a lock. Tests then compare hex strings and the gaps between timestamps. The
 * WizardUpgradeLock fixture builds a wizard with a request port and an upgrade port and chooses
 * the device first. Its tests check how Erase, the upgrade lock and the closing reset on window
 * teardown interact.
 */
#include "device/VirtualMidiPorts.h"
#include "tests/support/RecordBytes.h"
#include "tests/vorla/LockSquatter.h"
#include "tests/vorla/WizardFixture.h"
#include "vorla/firmware/DeviceHelpers.h"
#include "vorla/firmware/UpgradeLock.h"
#include "vorla/firmware/UpgradeMode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace
{
// Virtual ports installed as the system's, with outputs that record what reaches them.
struct RecordingPorts
{
    void addOutput(const juce::String& name)
    {
        // n is captured as the number of outputs before this one, so it equals the new output's
        // index; outputs with the same name keep separate indices.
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
        // An output that has received nothing has no entry in received, so the count check yields
        // an empty list for it.
        if (received.count(output) > 0)
            for (const auto& [m, t] : received.at(output))
                hex.push_back(hexOf(m));
        return hex;
    }

    std::vector<double> timesAt(int output) const
    {
        const juce::ScopedLock sl(lock);
        std::vector<double> times;
        // Uses at(), so the output must already have received at least one message.
        for (const auto& [m, t] : received.at(output))
            times.push_back(t);
        return times;
    }

    VirtualMidiPorts ports;
    // Declared after ports, so the replacement is built after, and destroyed before, the ports it
    // installs.
    ScopedMidiPortsReplacement replacement{ports};
    juce::CriticalSection lock;
    std::map<int, std::vector<std::pair<juce::MidiMessage, double>>> received;
};

// The 17 nibble messages of the reset packet, one per carried byte: ten 55s, then 1D 03 00 49,
// then 02 00 and the checksum BD.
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
    // Only index 1, the first output named exactly "Dravin 5 Quib", should receive; the lower-case
    // name and the later duplicate get nothing. Ids 103 and 101 expect a 9-byte then an 8-byte
    // request each round, the others only the 9-byte one. Either way the set goes out twice.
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
    // A name with no matching port at all also gives null.
    EXPECT_EQ(vorla::sendUpgradeRequest("Dravin 4 Quib", 142), nullptr);
    EXPECT_TRUE(recording.hexReceivedBy(0).empty());
}

TEST(ClosingReset, GoesToEveryUpgradePortAndNoOther)
{
    RecordingPorts recording;
    // Index 3 (all capitals) and index 4 ("upgrader" in this case) count as upgrade ports. "Arvex
    // X" and the lower-case "vorla firmware upgrader" do not, matching the strict name rule tested
    // below.
    for (const auto* name : {"Vorla firmware upgrade", "Arvex X", "Vorla firmware upgrade 2",
                             "VORLA FIRMWARE UPGRADE", "Vorla firmware upgrader", "vorla firmware upgrader"})
        recording.addOutput(name);

    vorla::sendClosingReset();

    EXPECT_EQ(recording.hexReceivedBy(0), resetPacket);
    EXPECT_TRUE(recording.hexReceivedBy(1).empty());
    EXPECT_EQ(recording.hexReceivedBy(2), resetPacket);
    EXPECT_EQ(recording.hexReceivedBy(3), resetPacket) << "the same rule as \"Activate\"";
    EXPECT_EQ(recording.hexReceivedBy(4), resetPacket) << "the words in this case, run into a letter";
    EXPECT_TRUE(recording.hexReceivedBy(5).empty());

    // At least 2 ms before every message, and the second port only after the first one's 10 ms.
    const auto first = recording.timesAt(0);
    const auto second = recording.timesAt(2);
    // Each gap on the first port is at least 2 ms. The 12 ms bound between ports covers the 10 ms
    // after the first port plus the 2 ms before the second port's first message.
    for (size_t i = 1; i < first.size(); ++i)
        EXPECT_GE(first[i] - first[i - 1], 2.0) << i;
    EXPECT_GE(second.front() - first.back(), 12.0);
}

TEST(ClosingReset, SkipsAPortThatDoesNotOpenAndGoesOn)
{
    RecordingPorts recording;
    recording.addOutput("Vorla firmware upgrade");
    recording.addOutput("Vorla firmware upgrade 2");
    // The first port refusing to open does not stop the second from receiving the whole packet.
    recording.ports.setOutputRefusesToOpen("Vorla firmware upgrade", true);
    vorla::sendClosingReset();
    EXPECT_TRUE(recording.hexReceivedBy(0).empty());
    EXPECT_EQ(recording.hexReceivedBy(1), resetPacket);
}

TEST(ClosingReset, LeavesThePortsAloneWhileAnotherUpgradeHoldsTheLock)
{
    RecordingPorts recording;
    recording.addOutput("Vorla firmware upgrade");
    vorla::UpgradeLock::Refusal refusal;
    auto other = vorla::UpgradeLock::tryAcquire("tesk upgrade", refusal);
    ASSERT_NE(other, nullptr) << refusal.reason;

    // Called without a lock while another holder has it, sendClosingReset sends nothing.
    vorla::sendClosingReset();
    EXPECT_TRUE(recording.hexReceivedBy(0).empty()) << "another upgrade's device may be mid-write";

    // Handing over the held lock lets the reset go out, and the reset releases it, so the next
    // tryAcquire succeeds.
    vorla::sendClosingReset(std::move(other));
    EXPECT_EQ(recording.hexReceivedBy(0), resetPacket) << "the holder's own reset goes out";
    auto next = vorla::UpgradeLock::tryAcquire("next", refusal);
    EXPECT_NE(next, nullptr) << "the reset lets go of the lock: " << refusal.reason;
}

// A name passes when it has the words as whole words in any case, or anywhere in this case.
TEST(DeviceHelpers, StrictNamesNeedTheUpgradeWordsAsWholeWordsInAnyCaseOrAnywhereInThisCase)
{
    struct Row
    {
        const char* name;
        bool strict;
    };
    // In strict mode the words may appear in this exact case inside other text (upgrader,
    // upgrade2, XVorla). In another case they must be whole words, and a doubled space breaks the
    // phrase. With strict off every name passes, even the empty one.
    const Row rows[] = {{"Vorla firmware upgrade", true},
                        {"Vorla firmware upgrade 2", true},
                        {"USB Vorla firmware upgrade", true},
                        {"VORLA FIRMWARE UPGRADE", true},
                        {"vorla firmware upgrade", true},
                        {"Vorla firmware upgrader", true},
                        {"Vorla firmware upgrade2", true},
                        {"XVorla firmware upgrade", true},
                        {"USB-Vorla firmware upgrade-2", true},
                        {"vorla firmware upgrader", false},
                        {"VORLA FIRMWARE UPGRADE2", false},
                        {"xvorla firmware upgrade", false},
                        {"Vorla  firmware upgrade", false},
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
    // Each name is added as an output and as an input. Blank names and the exact repeat are
    // expected to be dropped, but "dravin 5 quib" is kept as a distinct name. Inputs get " in"
    // only for non-blank names, so blank inputs stay blank.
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

class WizardUpgradeLock : public WizardTest
{
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        // One counter covers the device's output, where the upgrade request goes; the other covers
        // the upgrade port, where the closing reset goes.
        ports.addOutput("Dravin 5 Quib", [this](const juce::MidiMessage&) { ++requestMessages; });
        ports.addInput("Dravin 5 Quib");
        ports.addOutput("Vorla firmware upgrade",
                        [this](const juce::MidiMessage&) { ++upgradePortMessages; });
        ports.addInput("Vorla firmware upgrade");
        makeWizard();
        // The scripted choice answers the picker that click(1) opens; the fixture then requires
        // the wizard to still be at step 0.
        dialogs.pickerAnswers.push_back(ScriptedUpgradeDialogs::choose("Dravin 5 Quib"));
        click(1);
        ASSERT_EQ(wizard().getCurrentStep(), 0);
    }

    std::atomic<int> requestMessages{0}, upgradePortMessages{0};
};

TEST_F(WizardUpgradeLock, EraseIsRefusedWithABoxNamingTheRunningUpgradeAndClosingResetsNothing)
{
    vorla::UpgradeLock::Refusal refusal;
    auto running = vorla::UpgradeLock::tryAcquire("tesk upgrade", refusal);
    ASSERT_NE(running, nullptr) << refusal.reason;

    // With the lock held elsewhere, Erase sends no request and stays at step 0. It shows one
    // warning built from the refusal's reason and remedy, capitalised, with the button name
    // appended.
    click(2);
    EXPECT_EQ(requestMessages, 0) << "no upgrade request went out";
    EXPECT_EQ(wizard().getCurrentStep(), 0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ(dialogs.messages[0].title, "Firmware Upgrade");
    EXPECT_EQ(dialogs.messages[0].text,
              "Another firmware upgrade is running on this computer (tesk upgrade, process " +
                  juce::String(static_cast<int>(getpid())) +
                  ").\n\nOne upgrade at a time: wait until it has ended, then click \"Erase\" again.");

    // Destroying the window runs the closing reset, which must not reach the upgrade port because
    // this wizard never held the lock.
    window.reset();
    EXPECT_EQ(upgradePortMessages, 0) << "the other upgrade's device may be mid-write";
}

TEST_F(WizardUpgradeLock, EraseRefusedBySomethingElseUnderTheLocksNameSaysWhatItIsAndWhatToDo)
{
    // A socket bound under the lock's name but not listening yields the "does not answer" refusal,
    // with the ss command in the remedy.
    const LockSquatter squatter(false);
    ASSERT_TRUE(squatter.bound);

    click(2);
    EXPECT_EQ(requestMessages, 0) << "no upgrade request went out";
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const auto name = vorla::UpgradeLock::lockName();
    EXPECT_EQ(dialogs.messages[0].text, "The upgrade lock (the abstract Unix socket @" + name +
                                            ") is taken by a socket that does not answer (Connection "
                                            "refused).\n\nIf it is not an upgrade, end its "
                                            "process (find it with \"ss -xap | grep " +
                                            name +
                                            "\"), or ask the administrator to, then click \"Erase\" again.");
}

TEST_F(WizardUpgradeLock, TheWizardHoldsTheLockFromEraseUntilItsClosingReset)
{
    click(2);
    EXPECT_GT(requestMessages, 0);
    EXPECT_TRUE(dialogs.messages.empty());

    vorla::UpgradeLock::Refusal refusal;
    // After a successful Erase the wizard holds the lock under its own holder name, so another
    // acquisition is refused and names it.
    EXPECT_EQ(vorla::UpgradeLock::tryAcquire("tesk upgrade", refusal), nullptr);
    EXPECT_TRUE(refusal.reason.contains("(the firmware wizard of Dravin Quib Tesk, process "))
        << refusal.reason;

    // Closing the window sends the reset to the upgrade port and releases the lock, so the next
    // acquisition succeeds.
    window.reset();
    EXPECT_GT(upgradePortMessages, 0) << "the closing reset";
    EXPECT_NE(vorla::UpgradeLock::tryAcquire("tesk upgrade", refusal), nullptr);
}

TEST_F(WizardUpgradeLock, EraseOnAnOutputThatDoesNotOpenSaysSoAndLetsGoOfTheLock)
{
    // Erase fails on an output that will not open. The later successful acquisition shows the
    // wizard let go of the lock on that path.
    ports.setOutputRefusesToOpen("Dravin 5 Quib", true);
    click(2);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ(dialogs.messages[0].text, "Could not open the selected MIDI output device: Dravin 5 Quib");
    EXPECT_EQ(wizard().getCurrentStep(), 0);

    vorla::UpgradeLock::Refusal refusal;
    EXPECT_NE(vorla::UpgradeLock::tryAcquire("tesk upgrade", refusal), nullptr) << refusal.reason;
}
