/*
 * Runs the upgrade command against the simulated controller and reads what happened from its
 * upgrade state: requests, connects, erases, packets written, resets and the flash. The fixture
 * gives every test a 50 ms restart, whatever behaviour it chooses. imageFile writes an image into
 * the working folder and returns it for comparison with the flash. The tests cover a full upgrade
 * on plain lines and on a terminal, a device that falls silent, one already in upgrade mode, ports
 * that cannot be opened or told apart, bad inputs, and the lock that allows one upgrade per
 * computer.
 */
#include "tests/cli/CompanionFixture.h"
#include "tests/support/UploadSupport.h"
#include "vorla/firmware/UpgradeLock.h"
#include "vorla/firmware/UpgradeMode.h"
#include "vorla/firmware/UploadTiming.h"

#include <unistd.h>

namespace
{
using Behaviour = SimulatedController::UpgradeBehaviour;
using Point = SimulatedController::UpgradePoint;
} // namespace

class CompanionUpgradeTest : public CompanionTest
{
protected:
    void SetUp() override
    {
        CompanionTest::SetUp();
        // Starts from a default behaviour; a test changes it through behave.
        behave({});
    }

    void behave(Behaviour behaviour)
    {
        // The restart delay is set on the copy after it is passed in, so any behaviour restarts in
        // 50 ms, whatever value it held.
        behaviour.restartDelayMs = 50;
        device.controller.setUpgradeBehaviour(behaviour);
    }

    juce::MemoryBlock imageFile(const juce::String& name, size_t size)
    {
        // The same bytes are written to disk and returned, so the test compares the flash with
        // exactly the file's content.
        const auto image = makeImage(size);
        folder.getChildFile(name).replaceWithData(image.getData(), image.getSize());
        return image;
    }

    // The command sets the pacing's OS number as the wizard does; other tests expect it as it was.
    const ScopedMacMajor keepMacMajor{vorla::_mac_major};
};

TEST_F(CompanionUpgradeTest, FullUpgradeWritesTheImageAndReportsEachStageOnPlainLines)
{
    const auto image = imageFile("dravin_5_quib_2.0.bin", 4000);

    const auto outcome = run({"upgrade", "dravin_5_quib_2.0.bin", "Dravin 5 Quib"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    // On plain lines each stage gets its own line. There are eight percentage lines, as many as
    // the packets written below, and the last one reads 99%.
    EXPECT_EQ(
        outcome.out,
        "Restarting...\nConnecting...\nErasing...\nInstalling...\nInstalling... 12%\nInstalling... 25%\n"
        "Installing... 38%\nInstalling... 51%\nInstalling... 63%\nInstalling... 76%\n"
        "Installing... 89%\nInstalling... 99%\nResetting...\n"
        "Finished: the firmware is written and the Dravin 5 Quib restarts with it\n");

    const auto state = device.controller.getUpgradeState();
    // The test requires at least one request, not exactly one.
    EXPECT_GE(state.upgradeRequests, 1);
    EXPECT_EQ(state.connects, 1);
    EXPECT_EQ(state.erases, 1);
    EXPECT_EQ(state.packetsWritten, 8);
    EXPECT_TRUE(state.faults.empty());
    ASSERT_GE(state.flash.size(), image.getSize());
    EXPECT_EQ(0, std::memcmp(state.flash.data(), image.getData(), image.getSize()));
    // After the closing reset the device must be back in ordinary mode within 3000 ms.
    EXPECT_TRUE(device.controller.waitForMode(SimulatedController::Mode::ordinary, 3000));
}

TEST_F(CompanionUpgradeTest, OnATerminalTheBarEndsFullAndALastLineSaysTheUpgradeFinished)
{
    imageFile("dravin_5_quib_2.0.bin", 4000);

    const auto outcome = run({"upgrade", "dravin_5_quib_2.0.bin", "Dravin 5 Quib"}, true);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    const juce::String out(outcome.out);
    // On a terminal the bar is redrawn after carriage returns, so the text after the last one is
    // the bar's final state.
    const auto lastBar = out.fromLastOccurrenceOf("\r", false, false);
    // Unlike the plain lines, which stop at 99%, the terminal bar ends at 100%.
    EXPECT_TRUE(lastBar.endsWith(
        "] 100%\nFinished: the firmware is written and the Dravin 5 Quib restarts with it\n"))
        << lastBar;
    EXPECT_TRUE(lastBar.startsWith("Resetting...")) << lastBar;
}

TEST_F(CompanionUpgradeTest, ADeviceThatFallsSilentMidUploadEndsWithTheStagesMessageAndTheClosingReset)
{
    const vorla::UploadTiming::ScopedTimingForTesting quickPolls(2);
    Behaviour silent;
    // The device stops answering from the write point marked 3; the count of four packets below
    // makes the unanswered packet the fourth written.
    silent.silentFrom = Point{UpgradeCommand::write, 3};
    behave(silent);
    imageFile("dravin_5_quib_2.0.bin", 4096);

    // The product comes from --pid, and -- ends the options before the file name.
    const auto outcome = run({"upgrade", "--pid", "143", "--", "dravin_5_quib_2.0.bin", "Dravin 5 Quib"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.err, "tesk: upgrade failed: could not write new firmware\n");
    EXPECT_FALSE(juce::String(outcome.out).contains("Finished"));

    const auto state = device.controller.getUpgradeState();
    EXPECT_EQ(state.packetsWritten, 4) << "the fourth packet went unanswered";
    EXPECT_EQ(state.resets, 1) << "only the closing reset: the upload never reached its own";
    EXPECT_TRUE(state.faults.empty());
}

TEST_F(CompanionUpgradeTest, ADeviceAlreadyInUpgradeModeIsUpgradedWithoutARequest)
{
    const auto image = imageFile("dravin_5_quib_2.0.bin", 1024);
    // sendUpgradeRequest puts the device into upgrade mode before the command runs. The request
    // count is read afterwards, so only requests made by the command would change it.
    ASSERT_NE(vorla::sendUpgradeRequest("Dravin 5 Quib", 143), nullptr);
    ASSERT_TRUE(device.controller.waitForMode(SimulatedController::Mode::upgrade, 3000));
    const auto requests = device.controller.getUpgradeState().upgradeRequests;

    // The port given is the upgrade-mode one, which does not tell its model, so --pid is required
    // here.
    const auto outcome = run({"upgrade", "--pid", "143", "dravin_5_quib_2.0.bin", "Vorla firmware upgrade"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;

    const auto state = device.controller.getUpgradeState();
    EXPECT_EQ(state.upgradeRequests, requests);
    // Two packets for a 1024-byte image, against eight for 4000 bytes in the full upgrade test.
    EXPECT_EQ(state.packetsWritten, 2);
    ASSERT_GE(state.flash.size(), image.getSize());
    EXPECT_EQ(0, std::memcmp(state.flash.data(), image.getData(), image.getSize()));
}

TEST_F(CompanionUpgradeTest, AnUpgradePortThatDoesNotOpenIsReportedAsAPortFault)
{
    imageFile("dravin_5_quib_2.0.bin", 1024);
    // The upgrade port refuses to open, so the failure is exit 4, the port error, and no packet is
    // written.
    device.ports.setOutputRefusesToOpen("Vorla firmware upgrade", true);

    const auto outcome = run({"upgrade", "dravin_5_quib_2.0.bin", "Dravin 5 Quib"});
    EXPECT_EQ(outcome.exitCode, 4);
    EXPECT_EQ(outcome.err, "tesk: upgrade failed: Vorla firmware upgrade: could not open device\n");
    EXPECT_EQ(device.controller.getUpgradeState().packetsWritten, 0);
}

TEST_F(CompanionUpgradeTest, BadInputsStopBeforeAnythingReachesTheDevice)
{
    imageFile("dravin_5_quib_2.0.bin", 1024);
    // One valid image, one too small, and one whose name is not a firmware name of the Arvex X.
    imageFile("dravin_5_quib_tiny.bin", 100);
    imageFile("stelm_pro_ex_2.bin", 1024);
    device.ports.addOutput("Other Synth", [](const juce::MidiMessage&) {});
    device.ports.addOutput("Arvex X", [](const juce::MidiMessage&) {});
    device.ports.addOutput("Vorla firmware upgrade", [](const juce::MidiMessage&) {});
    device.ports.addOutput("Busy Dravin 4 Quib", [](const juce::MidiMessage&) {});
    // This port exists but will not open. Its name names a different model from the one the file
    // name names.
    device.ports.setOutputRefusesToOpen("Busy Dravin 4 Quib", true);

    // The id range quoted in each --pid hint.
    const auto models = std::string("141 (Dravin 3 Quib) to 145 (Dravin 8 Quib)");
    // Exit 2 is for usage, 3 for a file and 4 for a port. In the last case the name warning comes
    // before the open failure, so the name check runs before the port is opened.
    const std::tuple<juce::StringArray, int, std::string> cases[] = {
        {{"upgrade"}, 2, "tesk: upgrade: missing arguments FILE and PORT; see tesk upgrade --help"},
        {{"upgrade", "dravin_5_quib_2.0.bin"},
         2,
         "tesk: upgrade: missing argument PORT; see tesk upgrade --help"},
        {{"upgrade", "--server"}, 2, "tesk: upgrade: missing argument PORT; see tesk upgrade --help"},
        {{"upgrade", "--sever", "Dravin 5 Quib"},
         2,
         "tesk: upgrade: unknown option --sever; did you mean --server?"},
        {{"upgrade", "--server=yes", "Dravin 5 Quib"},
         2,
         "tesk: upgrade: option --server takes no value; see tesk upgrade --help"},
        {{"upgrade", "dravin_5_quib_2.0.bin", "Nowhere"},
         4,
         "tesk: Nowhere: device does not exist; the MIDI outputs are \"Dravin 5 Quib\", \"Other Synth\", "
         "\"Arvex X\", \"Vorla firmware upgrade\" and \"Busy Dravin 4 Quib\""},
        {{"upgrade", "dravin_5_quib_2.0.bin", "Other Synth"},
         2,
         "tesk: upgrade: Other Synth: not a product of the catalogue by its name; give --pid, for a Dravin "
         "Quib " +
             models},
        {{"upgrade", "dravin_5_quib_2.0.bin", "Vorla firmware upgrade"},
         2,
         "tesk: upgrade: --pid is missing: a device in firmware upgrade mode does not tell its model; give "
         "--pid, for a Dravin Quib " +
             models},
        {{"upgrade", "--pid", "2000", "dravin_5_quib_2.0.bin", "Dravin 5 Quib"},
         2,
         "tesk: upgrade: --pid 2000: not a product of the catalogue; the Dravin Quib models are " + models},
        {{"upgrade", "missing.bin", "Dravin 5 Quib"}, 3, "tesk: missing.bin: no such file"},
        {{"upgrade", "dravin_5_quib_tiny.bin", "Dravin 5 Quib"},
         3,
         "tesk: dravin_5_quib_tiny.bin: 100 bytes; a firmware image has 512 to 63487 bytes"},
        {{"upgrade", "stelm_pro_ex_2.bin", "Arvex X"},
         3,
         "tesk: stelm_pro_ex_2.bin: not the matching firmware: the name \"stelm_pro_ex_2.bin\" is not a "
         "firmware name of the Arvex X (118)"},
        {{"upgrade", "dravin_5_quib_2.0.bin", "Busy Dravin 4 Quib"},
         4,
         "tesk: dravin_5_quib_2.0.bin: warning: the name names the Dravin 5 Quib (143), not the Dravin 4 "
         "Quib "
         "(142); for the Dravin 4 Quib no name is refused and the content does not show the model\n"
         "tesk: Busy Dravin 4 Quib: could not open device"},
    };

    for (const auto& [args, exitCode, message] : cases)
    {
        const auto outcome = run(args);
        EXPECT_EQ(outcome.exitCode, exitCode) << args.joinIntoString(" ");
        EXPECT_EQ(outcome.err, message + "\n") << args.joinIntoString(" ");
        EXPECT_EQ(outcome.out, "") << args.joinIntoString(" ");
    }
    // No case reached the device with an upgrade request.
    EXPECT_EQ(device.controller.getUpgradeState().upgradeRequests, 0);
}

TEST_F(CompanionUpgradeTest, ASecondUpgradeOnTheMachineIsRefusedAtOnce)
{
    imageFile("dravin_5_quib_2.0.bin", 1024);
    vorla::UpgradeLock::Refusal refusal;
    // The lock is taken in this test's own process, so the refusal names this process's id.
    auto running = vorla::UpgradeLock::tryAcquire("the firmware wizard of Dravin Quib Tesk", refusal);
    ASSERT_NE(running, nullptr) << refusal.reason;

    const auto outcome = run({"upgrade", "dravin_5_quib_2.0.bin", "Dravin 5 Quib"});
    EXPECT_EQ(outcome.exitCode, 6);
    EXPECT_EQ(outcome.err,
              "tesk: upgrade: another firmware upgrade is running on this computer (the firmware "
              "wizard of Dravin Quib Tesk, process " +
                  juce::String(static_cast<int>(getpid())).toStdString() +
                  "); one upgrade at a time: wait until it has ended, then try again\n");
    EXPECT_EQ(outcome.out, "");
    const auto state = device.controller.getUpgradeState();
    EXPECT_EQ(state.upgradeRequests, 0);
    EXPECT_EQ(state.resets, 0);

    // Releasing the lock lets the next upgrade go through.
    running.reset();
    EXPECT_EQ(run({"upgrade", "dravin_5_quib_2.0.bin", "Dravin 5 Quib"}).exitCode, 0) << "free again";
}

// Another device already waits in upgrade mode under the same port name: the port that comes after
// the request cannot be told from it.
TEST_F(CompanionUpgradeTest, AnUpgradePortThatWasThereBeforeTheRequestIsNotTaken)
{
    imageFile("dravin_5_quib_2.0.bin", 1024);
    // A second simulated controller on the same ports is put into upgrade mode first, so its
    // upgrade port exists before the command sends its request.
    SimulatedController waiting(device.ports, "Dravin 4 Quib");
    ASSERT_NE(vorla::sendUpgradeRequest("Dravin 4 Quib", 142), nullptr);
    ASSERT_TRUE(waiting.waitForMode(SimulatedController::Mode::upgrade, 3000));

    const auto outcome = run({"upgrade", "dravin_5_quib_2.0.bin", "Dravin 5 Quib"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.err, "tesk: upgrade failed: an upgrade port named \"Vorla firmware upgrade\" was there before the "
                           "request; not guessing which one is this device\n");
    // The command stops rather than connect to either device.
    EXPECT_EQ(device.controller.getUpgradeState().connects, 0);
    EXPECT_EQ(waiting.getUpgradeState().connects, 0);
}

TEST_F(CompanionUpgradeTest, TheUpgradePortThatAppearsAfterTheRequestIsTaken)
{
    const auto image = imageFile("dravin_5_quib_2.0.bin", 1024);
    // Ports with a similar but differently written name exist before the run. They do not block
    // the upgrade, which completes.
    device.ports.addOutput("USB Vorla Firmware Upgrade", [](const juce::MidiMessage&) {});
    device.ports.addInput("USB Vorla Firmware Upgrade");

    const auto outcome = run({"upgrade", "dravin_5_quib_2.0.bin", "Dravin 5 Quib"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    const auto state = device.controller.getUpgradeState();
    ASSERT_GE(state.flash.size(), image.getSize());
    EXPECT_EQ(0, std::memcmp(state.flash.data(), image.getData(), image.getSize()));
}

TEST_F(CompanionTest, PortsMarksAPortInFirmwareUpgradeMode)
{
    // A port named as the upgrade port gets "firmware upgrade mode" in the third column in place
    // of a model.
    device.ports.addOutput("Vorla firmware upgrade", [](const juce::MidiMessage&) {});
    const auto outcome = run({"ports"});
    EXPECT_TRUE(juce::String(outcome.out).contains("output\tVorla firmware upgrade\tfirmware upgrade mode\n"))
        << outcome.out;
}
