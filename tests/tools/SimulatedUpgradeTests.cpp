/*
 * Drives a simulated controller through upgrade requests, closing resets, unplugging and whole
 * uploads over virtual MIDI ports, and checks an UpgradeDecoder fed with packets built here. The
 * helpers build each packet from a ten-byte 0x55 preamble, a body and a one-byte sum checksum.
 * feed then sends every byte as one note-on on status 0x9F, high nibble as note number and low
 * nibble as velocity, one millisecond apart. Each controller test first installs VirtualMidiPorts
 * through ScopedMidiPortsReplacement, so that vorla's sending functions reach the simulator. The
 * decoder tests use the decoder alone.
 */
#include "tests/support/UploadSupport.h"
#include "tools/simcontroller/UpgradeDecoder.h"
#include "vorla/firmware/UploadTiming.h"

#include <gtest/gtest.h>

namespace
{
using Mode = SimulatedController::Mode;

// Ten preamble bytes, the body, then the low byte of the sum of everything before it.
std::vector<std::uint8_t> framed(const std::vector<std::uint8_t>& body)
{
    // Filling the whole packet with 0x55 lays down the preamble. The body then overwrites from
    // index 10 and the last byte becomes the checksum, so a 6-byte command body gives a 17-byte
    // packet.
    std::vector<std::uint8_t> packet(10 + body.size() + 1, 0x55);
    std::copy(body.begin(), body.end(), packet.begin() + 10);
    // Sums every byte but the last with an unsigned accumulator and keeps the low 8 bits. The ten
    // preamble bytes alone sum to 850 = 0x352, which contributes 0x52 to that low byte.
    packet.back() = static_cast<std::uint8_t>(std::accumulate(packet.begin(), packet.end() - 1, 0u) & 0xFF);
    return packet;
}

std::vector<std::uint8_t> commandPacket(std::uint8_t command, std::uint8_t parameter)
{
    // Four header bytes, then the command and one parameter. In these tests 0x7F with 0 is a
    // connect, 0x00 with 0x70 an erase and 0x02 a reset.
    return framed({0x1D, 0x03, 0x00, 0x49, command, parameter});
}

std::vector<std::uint8_t> writePacket(std::uint8_t counter, std::uint8_t fill)
{
    // Header, command 0x01, the packet counter and a zero byte, then 512 fill bytes. Framed, this
    // is 10 + 7 + 512 + 1 = 530 bytes.
    std::vector<std::uint8_t> body{0x1D, 0x03, 0x00, 0x49, 0x01, counter, 0x00};
    body.resize(body.size() + 512, fill);
    return framed(body);
}

// Feeds the bytes as nibble messages a millisecond apart; returns the packets that came out good.
std::vector<UpgradePacket> feed(UpgradeDecoder& decoder, const std::vector<std::uint8_t>& bytes,
                                double& timeMs)
{
    std::vector<UpgradePacket> good;
    // The clock advances before each call, so the first message is at 1 ms. For example, 0xAB goes
    // out as note 10 with velocity 11. Only the packets the decoder hands back are collected, so
    // bytes that complete nothing or that fail add nothing.
    for (const auto b : bytes)
        if (auto packet = decoder.feed(juce::MidiMessage(0x9F, b >> 4, b & 15), timeMs += 1.0))
            good.push_back(*packet);
    return good;
}
} // namespace

// A request carrying the controller's own pid puts it in upgrade mode, showing only the upgrade
// port names. The closing reset brings back its ordinary names, and each step is counted once in
// the upgrade state.
TEST(SimulatedUpgrade, TheRequestRestartsItIntoUpgradeModeAndTheResetBringsItBack)
{
    VirtualMidiPorts ports;
    const ScopedMidiPortsReplacement replacement(ports);
    SimulatedController controller(ports, "Dravin 5 Quib");
    EXPECT_EQ(controller.getProductId(), 143);
    SimulatedController::UpgradeBehaviour behaviour;
    // A 100 ms restart delay makes the mode change happen after the request returns, well inside
    // the 5000 ms wait.
    behaviour.restartDelayMs = 100;
    controller.setUpgradeBehaviour(behaviour);

    const auto port = vorla::sendUpgradeRequest("Dravin 5 Quib", 143);
    ASSERT_TRUE(controller.waitForMode(Mode::upgrade, 5000));
    EXPECT_EQ(ports.outputNames(), juce::StringArray({"Vorla firmware upgrade"}));
    EXPECT_EQ(ports.inputNames(), juce::StringArray({"Vorla firmware upgrade"}));
    EXPECT_EQ(controller.getUpgradeState().upgradeRequests, 1);
    EXPECT_TRUE(controller.getDumps().empty());

    vorla::sendClosingReset();
    ASSERT_TRUE(controller.waitForMode(Mode::ordinary, 5000));
    EXPECT_EQ(ports.outputNames(), juce::StringArray({"Dravin 5 Quib"}));
    EXPECT_EQ(ports.inputNames(), juce::StringArray({"Dravin 5 Quib"}));
    EXPECT_EQ(controller.getUpgradeState().resets, 1);
}

TEST(SimulatedUpgrade, OnlyItsOwnRequestRestartsIt)
{
    struct Row
    {
        int devicePid, requestPid;
        bool restarts;
    };
    // Each row gives the device pid, the request pid and whether it restarts. 143 ignores a
    // request for 141, while 126 answers one for 111, so the match is not plain equality of the
    // two numbers.
    const Row rows[] = {{143, 143, true}, {143, 141, false}, {126, 111, true}, {103, 103, true}};
    for (const auto& row : rows)
    {
        VirtualMidiPorts ports;
        const ScopedMidiPortsReplacement replacement(ports);
        SimulatedController controller(ports, "Some keyboard", row.devicePid);
        SimulatedController::UpgradeBehaviour quick;
        quick.restartDelayMs = 0;
        controller.setUpgradeBehaviour(quick);
        vorla::sendUpgradeRequest("Some keyboard", row.requestPid);
        // A row expected to refuse waits only 200 ms, since no change should come. A refusal must
        // leave at least one recorded fault and a restart none.
        EXPECT_EQ(controller.waitForMode(Mode::upgrade, row.restarts ? 5000 : 200), row.restarts)
            << row.devicePid << "/" << row.requestPid;
        const auto faults = controller.getUpgradeState().faults;
        EXPECT_EQ(faults.empty(), row.restarts);
    }
}

TEST(SimulatedUpgrade, TheShortRequestAloneRestartsOnlyTheFirstFourDravins)
{
    // Only the short request from makeFirmwareUpgradeRequestX is sent. Pids 101 and 104 restart on
    // it and 105 does not.
    for (const auto& [pid, restarts] : {std::pair{101, true}, std::pair{104, true}, std::pair{105, false}})
    {
        VirtualMidiPorts ports;
        const ScopedMidiPortsReplacement replacement(ports);
        SimulatedController controller(ports, "Some keyboard", pid);
        SimulatedController::UpgradeBehaviour quick;
        quick.restartDelayMs = 0;
        controller.setUpgradeBehaviour(quick);
        // Writes straight to the first output of the replaced system ports, without going through
        // sendUpgradeRequest.
        MidiPorts::system().openOutput(0)->sendMessageNow(vorla::makeFirmwareUpgradeRequestX(pid, 8));
        EXPECT_EQ(controller.waitForMode(Mode::upgrade, restarts ? 5000 : 200), restarts) << pid;
    }
}

// An upload whose write phase ends early leaves the controller erased: the closing reset, every
// unplugging and plugging in bring it back in upgrade mode, until a whole upload ends with its own
// reset.
TEST(SimulatedUpgrade, AnUnfinishedWriteKeepsItInUpgradeModeUntilAnUploadEnds)
{
    // Both scoped settings hold for the whole test and keep the uploads fast. The image fills
    // exactly four 512-byte write packets.
    const ScopedMacMajor noPacing(0);
    const vorla::UploadTiming::ScopedTimingForTesting shortPolls(1);
    const ImageFile image(4 * 512);
    struct Row
    {
        const char* how;
        SimulatedController::UpgradeBehaviour behaviour;
    };
    SimulatedController::UpgradeBehaviour silent, vanishing;
    // One behaviour stops answering from write packet 2 and the other makes the device disappear
    // after write packet 1. Either way the write phase ends before the image is complete.
    silent.silentFrom = SimulatedController::UpgradePoint{UpgradeCommand::write, 2};
    vanishing.vanishAfterWritePacket = 1;
    for (const auto& row : {Row{"given up at packet 2", silent}, Row{"unplugged after packet 1", vanishing}})
    {
        DeviceInUpgradeMode device;
        ASSERT_TRUE(device.entered) << row.how;
        device.behave(row.behaviour);
        {
            RecordingOwner owner;
            vorla::MidiInputHandler handler(owner);
            handler.start(SimulatedController::upgradePortName);
            handler.openProgram(image.file.getFile());
            EXPECT_EQ(handler.sendProgram().getErrorMessage(), "Could not write new firmware") << row.how;
        }
        vorla::sendClosingReset();
        // A device that vanished stays absent after the reset, and a silent one comes back in
        // upgrade mode. Both keep the erased flag.
        if (row.behaviour.vanishAfterWritePacket)
            EXPECT_EQ(device.controller.getMode(), Mode::absent) << row.how;
        else
            EXPECT_TRUE(device.controller.waitForMode(Mode::upgrade, 5000)) << row.how;
        EXPECT_TRUE(device.controller.getUpgradeState().erased) << row.how;

        // Unplugging and plugging in an erased device brings it up in upgrade mode again, showing
        // only the upgrade port.
        device.controller.unplug();
        device.controller.plugIn();
        EXPECT_EQ(device.controller.getMode(), Mode::upgrade) << row.how;
        EXPECT_EQ(device.ports.outputNames(), juce::StringArray({SimulatedController::upgradePortName}))
            << row.how;

        // Clearing the behaviour lets the second upload run to its end. It must return the device
        // to ordinary mode with erased cleared and flash equal to the image byte for byte.
        device.behave({});
        RecordingOwner owner;
        vorla::MidiInputHandler handler(owner);
        handler.start(SimulatedController::upgradePortName);
        handler.openProgram(image.file.getFile());
        const auto result = handler.sendProgram();
        ASSERT_TRUE(result.wasOk()) << row.how << ": " << result.getErrorMessage();
        ASSERT_TRUE(device.controller.waitForMode(Mode::ordinary, 5000)) << row.how;
        const auto state = device.controller.getUpgradeState();
        EXPECT_FALSE(state.erased) << row.how;
        EXPECT_EQ(state.flash.size(), image.image.getSize()) << row.how;
        EXPECT_EQ(0, std::memcmp(state.flash.data(), image.image.getData(), image.image.getSize()))
            << row.how;
        EXPECT_EQ(device.ports.outputNames(), juce::StringArray({"Dravin 5 Quib"})) << row.how;

        // After a whole upload a replug keeps ordinary mode.
        device.controller.unplug();
        device.controller.plugIn();
        EXPECT_EQ(device.controller.getMode(), Mode::ordinary) << row.how;
    }
}

// Runs connect, erase, two writes and a reset. Flash grows 512 bytes per write, so byte 511 comes
// from packet 0 (0xAB) and byte 512 from packet 1 (0xCD).
TEST(UpgradeDecoder, AcceptsAGoodUploadAndKeepsTheImage)
{
    UpgradeDecoder decoder(143);
    double t = 0;
    EXPECT_EQ(feed(decoder, commandPacket(0x7F, 0x00), t).size(), 1u);
    EXPECT_EQ(feed(decoder, commandPacket(0x00, 0x70), t).size(), 1u);
    const auto first = feed(decoder, writePacket(0, 0xAB), t);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first.front().command, UpgradeCommand::write);
    EXPECT_EQ(feed(decoder, writePacket(1, 0xCD), t).front().counter, 1);
    EXPECT_EQ(feed(decoder, commandPacket(0x02, 0x00), t).front().command, UpgradeCommand::reset);

    ASSERT_EQ(decoder.getFlash().size(), 1024u);
    EXPECT_EQ(decoder.getFlash()[511], 0xAB);
    EXPECT_EQ(decoder.getFlash()[512], 0xCD);
    EXPECT_TRUE(decoder.getFaults().empty());
    // The 1060 messages are the two 530-byte write packets at one message per byte. 2 × 529.0 ms
    // is the 529 one-millisecond gaps inside each packet.
    EXPECT_EQ(decoder.getWriteTiming().messages, 1060);
    EXPECT_DOUBLE_EQ(decoder.getWriteTiming().shortestPairGapMs, 2.0);
    EXPECT_DOUBLE_EQ(decoder.getWriteTiming().insidePacketsMs, 2 * 529.0);
}

// Each row leads a fresh decoder into exactly one fault, and in every row flash stays empty.
TEST(UpgradeDecoder, RecordsEveryKindOfFault)
{
    struct Row
    {
        const char* name;
        std::function<void(UpgradeDecoder&, double&)> send;
        UpgradeFault fault;
    };
    // An erase, needed before the counter row's write so that the counter itself is what fails.
    const auto erased = [](UpgradeDecoder& d, double& t) { feed(d, commandPacket(0x00, 0x70), t); };
    // A connect packet with one byte of its header changed.
    const auto headerWith = [](std::size_t index, std::uint8_t value)
    {
        return [index, value](UpgradeDecoder& d, double& t)
        {
            auto p = commandPacket(0x7F, 0);
            p[index] = value;
            feed(d, p, t);
        };
    };
    // Status 0x9E instead of 0x9F, and a note number of 16, which needs more than four bits, each
    // fail on the very first message.
    const Row rows[] = {
        {"status", [](UpgradeDecoder& d, double& t) { d.feed(juce::MidiMessage(0x9E, 5, 5), t); },
         UpgradeFault::notNibbleStatus},
        {"nibble", [](UpgradeDecoder& d, double& t) { d.feed(juce::MidiMessage(0x9F, 16, 5), t); },
         UpgradeFault::badNibble},
        {"preamble",
         [](UpgradeDecoder& d, double& t) {
             // A byte other than 0x55 before the ten preamble bytes are complete ends the preamble
             // with a fault.
             feed(d, {0x55, 0x54}, t);
         },
         UpgradeFault::badPreamble},
        {"header", headerWith(11, 0x04), UpgradeFault::badHeader},
        {"header's last byte", headerWith(13, 0x48), UpgradeFault::badHeader},
        {"command", [](UpgradeDecoder& d, double& t) { feed(d, commandPacket(0x05, 0), t); },
         UpgradeFault::unknownCommand},
        {"checksum",
         [](UpgradeDecoder& d, double& t)
         {
             auto p = commandPacket(0x7F, 0);
             // Raising the checksum by one makes it disagree with the sum of the bytes before it.
             ++p.back();
             feed(d, p, t);
         },
         UpgradeFault::badChecksum},
        {"erase parameter", [](UpgradeDecoder& d, double& t) { feed(d, commandPacket(0x00, 0x71), t); },
         UpgradeFault::badParameter},
        {"counter",
         [erased](UpgradeDecoder& d, double& t)
         {
             // A first write with counter 1 instead of 0 is out of order.
             erased(d, t);
             feed(d, writePacket(1, 0), t);
         },
         UpgradeFault::counterOutOfOrder},
        {"no erase", [](UpgradeDecoder& d, double& t) { feed(d, writePacket(0, 0), t); },
         UpgradeFault::writeWithoutErase},
    };
    for (const auto& row : rows)
    {
        UpgradeDecoder decoder(143);
        double t = 0;
        row.send(decoder, t);
        // Compares the whole fault list, so a row that raised a second fault would fail too.
        EXPECT_EQ(decoder.getFaults(), std::vector<UpgradeFault>{row.fault}) << row.name;
        EXPECT_TRUE(decoder.getFlash().empty()) << row.name;
    }
}

// A junk byte and an incomplete preamble before a whole packet still let that packet decode.
TEST(UpgradeDecoder, FindsTheNextPacketAfterJunk)
{
    UpgradeDecoder decoder(143);
    double t = 0;
    feed(decoder, {0x12, 0x55, 0x55}, t);
    EXPECT_EQ(feed(decoder, commandPacket(0x7F, 0x00), t).size(), 1u);
}
