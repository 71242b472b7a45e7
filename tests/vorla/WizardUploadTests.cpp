// The wizard with a simulated controller behind its ports: the whole upgrade, a failing one, and
// closing the window while a step waits.
#include "tests/support/UploadSupport.h"
#include "tests/vorla/WizardFixture.h"
#include "tools/simcontroller/SimulatedController.h"
#include "vorla/firmware/UploadTiming.h"

using Scripted = ScriptedUpgradeDialogs;
using Mode = SimulatedController::Mode;

namespace
{
// Upper bound for every wait on a simulated controller's mode change in these tests.
constexpr int modeTimeoutMs = 5000;

} // namespace

class WizardUpload : public WizardTest
{
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        // The device restarts while the erase step holds its port open.
        dialogs.onPause = [this](int ms)
        {
            // Only the 1300 ms pause is hooked. There the handler blocks until the controller
            // reports upgrade mode or modeTimeoutMs passes, so the steps after it find the upgrade
            // port.
            if (ms == 1300)
                controller.waitForMode(Mode::upgrade, modeTimeoutMs);
        };
    }

    // Steps 1 to 4 with a local image of that size; the enabled steps after each.
    juce::StringArray prepareUpload(int imageSize)
    {
        juce::StringArray enabled;
        // Offline with product 141. Step 1 picks the product port, step 2 erases, step 3 picks the
        // upgrade port and step 4 takes the local image.
        makeWizard(141, false);
        dialogs.pickerAnswers.push_back(Scripted::choose("Dravin 5 Quib"));
        click(1);
        enabled.add(enabledSteps());
        click(2);
        enabled.add(enabledSteps());
        dialogs.pickerAnswers.push_back(Scripted::choose("Vorla firmware upgrade"));
        click(3);
        enabled.add(enabledSteps());
        // Kept in the fixture so imageBytes can later read back the file step 4 loaded.
        image = firmwareFile("dravin_5_quib_1.2.bin", imageSize);
        dialogs.fileAnswers.push_back([this] { return image; });
        click(4);
        enabled.add(enabledSteps());
        return enabled;
    }

    // Reads the file as it is on disk now, so whatever was last assigned to image is what gets
    // compared with the flash.
    std::vector<std::uint8_t> imageBytes() const
    {
        juce::MemoryBlock data;
        image.loadFileAsData(data);
        const auto* bytes = static_cast<const std::uint8_t*>(data.getData());
        return {bytes, bytes + data.getSize()};
    }

    // Simulated device on the fixture's ports under the product name, so its port is listed before
    // the wizard is built.
    SimulatedController controller{ports, "Dravin 5 Quib"};
    juce::File image;
};

TEST_F(WizardUpload, fiveStepsUpgradeTheDeviceWithTheImage)
{
    // Connect and erase enable from step 1 on. Activate drops step 1, and loading leaves only
    // steps 3 to 5.
    EXPECT_EQ(prepareUpload(1500), juce::StringArray("1 2", "1 2 3", "2 3 4", "3 4 5"));
    EXPECT_EQ(wizard().getProductId(), 143);

    juce::StringArray enabledAtPauses;
    // Replacing onPause drops the fixture's 1300 ms hook, which step 5 does not need.
    dialogs.onPause = [&](int ms) { enabledAtPauses.add(juce::String(ms) + ":" + enabledSteps()); };
    click(5);

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ(dialogs.messages[0].title, "Firmware Upgrade Success");
    EXPECT_EQ(dialogs.messages[0].text, "Your firmware has been upgraded!");
    // Step 5 pauses 800, 600, 300 and 600 ms. Nothing is enabled through the first two, all five
    // steps are enabled at the 300 ms pause, and only connect is enabled at the last.
    EXPECT_EQ(enabledAtPauses, juce::StringArray("800:", "600:", "300:1 2 3 4 5", "600:1"));
    EXPECT_EQ(enabledSteps(), "1");
    EXPECT_EQ(wizard().getProgress(), 0.0);

    // Flash is compared only once the device reports ordinary mode again. One reset shows step 5
    // restarted it once.
    ASSERT_TRUE(controller.waitForMode(Mode::ordinary, modeTimeoutMs));
    const auto state = controller.getUpgradeState();
    EXPECT_TRUE(state.faults.empty());
    EXPECT_EQ(state.resets, 1);
    const auto expected = imageBytes();
    ASSERT_GE(state.flash.size(), expected.size());
    // Flash may be larger than the image, so only its first image-size bytes are compared.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), state.flash.begin()));
}

TEST_F(WizardUpload, aDeviceFallingSilentMidUploadEndsWithOnlyConnectEnabled)
{
    SimulatedController::UpgradeBehaviour silent;
    // The controller stops answering from the second write. The 2048-byte image needs four
    // 512-byte packets, so the upload fails partway through.
    silent.silentFrom = SimulatedController::UpgradePoint{UpgradeCommand::write, 2};
    controller.setUpgradeBehaviour(silent);
    prepareUpload(4 * 512);
    click(5);

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ(dialogs.messages[0].title, "Firmware Upgrade Error");
    EXPECT_EQ(dialogs.messages[0].text, "Could not write new firmware");
    EXPECT_EQ(enabledSteps(), "1");
    EXPECT_EQ(wizard().getUpgradeDeviceName(), "");
    EXPECT_EQ(wizard().getSelectedDeviceName(), "");
}

TEST_F(WizardUpload, closingMidUploadEndsTheUploadAndResetsTheDevice)
{
    // 63487 is the largest accepted image: 124 packets of 512 bytes, the last holding 511.
    // Stopping after three packets leaves the count well below 124.
    prepareUpload(63487);
    // Answers Stop to the question that the close raises.
    dialogs.stopAnswer = true;
    WhenDuringStep closeWindow([this] { return controller.getUpgradeState().packetsWritten >= 3; },
                               [this] { window->closeButtonPressed(); });

    const auto started = juce::Time::getMillisecondCounterHiRes();
    click(5);
    const auto stepMs = juce::Time::getMillisecondCounterHiRes() - started;

    ASSERT_TRUE(closeWindow.fired);
    EXPECT_FALSE(window->isVisible());
    EXPECT_LT(stepMs, 5000.0);
    EXPECT_TRUE(dialogs.messages.empty()) << "a closing wizard shows nothing more";
    EXPECT_LT(controller.getUpgradeState().packetsWritten, 124);

    window.reset();
    ASSERT_TRUE(controller.waitForMode(Mode::upgrade, modeTimeoutMs))
        << "the closing reset restarts the device, its write stopped, in upgrade mode";
    EXPECT_EQ(controller.getUpgradeState().resets, 1);
    EXPECT_TRUE(controller.getUpgradeState().erased);
}

TEST_F(WizardUpload, theUploadRunsOnItsOwnThreadSoAClosingMidPacketAsksThenEndsItAndResets)
{
    const ScopedMacMajor pacingOn(7936);
    prepareUpload(63487);
    dialogs.stopAnswer = true;
    // With the sending on the message thread its loop ran only in the short waits between packets,
    // at most a tick or two of this timer per packet; now it runs while each packet goes out.
    bool sawUploadProtected = false;
    // The condition counts timer ticks while packetsWritten stays unchanged. Ten ticks within one
    // packet, from the second packet on, show the message loop ran during a send.
    int ticksInPacket = 0;
    int packetSeen = -1;
    WhenDuringStep closeWindow(
        [&]
        {
            const auto packets = controller.getUpgradeState().packetsWritten;
            ticksInPacket = packets == packetSeen ? ticksInPacket + 1 : 0;
            packetSeen = packets;
            return packets >= 2 && ticksInPacket >= 10;
        },
        [&]
        {
            // Captured just before the close: the name button disabled, writing in progress, and
            // progress past 0.8, the start of the partial range.
            sawUploadProtected =
                !child("updateName").isEnabled() && wizard().isWriting() && wizard().getProgress() > 0.8;
            // F1 and a click on the name button are sent mid-upload. The empty message list below
            // shows neither opened anything.
            wizard().keyPressed(juce::KeyPress(juce::KeyPress::F1Key));
            wizard().buttonClicked(dynamic_cast<juce::Button*>(&child("updateName")));
            window->closeButtonPressed();
        });

    click(5);

    ASSERT_TRUE(closeWindow.fired) << "the message loop never ran while a packet was being sent";
    EXPECT_TRUE(sawUploadProtected);
    ASSERT_EQ(dialogs.stopQuestions.size(), 1u);
    EXPECT_EQ(dialogs.stopQuestions[0].text, "An upgrade is running. Stopping now leaves the device without "
                                             "firmware until it is upgraded again. Stop?");
    EXPECT_TRUE(dialogs.messages.empty()) << "neither F1 nor the name help opened during the upload";
    EXPECT_FALSE(window->isVisible());
    const auto written = controller.getUpgradeState();
    EXPECT_LT(written.packetsWritten, 124);
    // Equality with packetsWritten × 530 shows the stop cut no packet short.
    EXPECT_EQ(written.writeTiming.messages, written.packetsWritten * 530) << "whole packets only";
    // Once the upload has ended, the name button is enabled again.
    EXPECT_TRUE(child("updateName").isEnabled());

    window.reset();
    ASSERT_TRUE(controller.waitForMode(Mode::upgrade, modeTimeoutMs))
        << "the closing reset restarts the device, its write stopped, in upgrade mode";
    EXPECT_EQ(controller.getUpgradeState().resets, 1);
    EXPECT_TRUE(controller.getUpgradeState().faults.empty());
}

TEST_F(WizardUpload, answeringGoOnToTheStopQuestionLetsTheUploadFinish)
{
    // Eight 512-byte packets. stopAnswer is left unset, and the test expects the question to be
    // answered go on, so all eight get written.
    prepareUpload(8 * 512);
    WhenDuringStep closeWindow([this] { return controller.getUpgradeState().packetsWritten >= 2; },
                               [this] { window->closeButtonPressed(); });
    click(5);

    ASSERT_TRUE(closeWindow.fired);
    EXPECT_EQ(dialogs.stopQuestions.size(), 1u);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "Firmware Upgrade Success");
    EXPECT_EQ(controller.getUpgradeState().packetsWritten, 8);
}

// The upload goes on while the stop question is open and ends before "Stop" is answered: the
// upgrade succeeded, and the wizard says so instead of closing.
TEST_F(WizardUpload, stopAnsweredAfterTheUploadHasEndedLetsStepFiveShowItsResult)
{
    prepareUpload(8 * 512);
    dialogs.stopAnswer = true;
    bool endedWhileAsked = false;
    // Runs while the stop question is open. It pumps the message loop in 5 ms slices until writing
    // ends or 20 s pass, then records whether the upload ended before Stop was answered.
    dialogs.whileStopQuestionOpen = [&]
    {
        const auto giveUp = juce::Time::getMillisecondCounter() + 20000;
        // The box's own loop runs the message loop meanwhile.
        while (wizard().isWriting() && juce::Time::getMillisecondCounter() < giveUp)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        endedWhileAsked = !wizard().isWriting();
    };
    WhenDuringStep closeWindow([this] { return controller.getUpgradeState().packetsWritten >= 2; },
                               [this] { window->closeButtonPressed(); });
    click(5);

    ASSERT_TRUE(closeWindow.fired);
    ASSERT_TRUE(endedWhileAsked);
    EXPECT_EQ(dialogs.stopQuestions.size(), 1u);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "Firmware Upgrade Success");
    EXPECT_EQ(enabledSteps(), "1") << "step 5 ran to its end";
    EXPECT_EQ(controller.getUpgradeState().packetsWritten, 8);
    ASSERT_TRUE(controller.waitForMode(Mode::ordinary, modeTimeoutMs));
    EXPECT_EQ(controller.getUpgradeState().resets, 1);
}

TEST_F(WizardUpload, aLaterConnectToAnotherModelUploadsWithThatModelsRules)
{
    // The second run reuses this wizard. The Stelm simulator joins the same ports only after the
    // first device is back in ordinary mode.
    prepareUpload(1500);
    click(5);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "Firmware Upgrade Success");
    ASSERT_TRUE(controller.waitForMode(Mode::ordinary, modeTimeoutMs));
    SimulatedController stelm(ports, "Stelm Pro X");
    ASSERT_EQ(stelm.getProductId(), 94);
    // Hooks the 1300 ms erase pause to the new controller, since the fixture's hook waits on the
    // first one.
    dialogs.onPause = [&stelm](int ms)
    {
        if (ms == 1300)
            stelm.waitForMode(Mode::upgrade, modeTimeoutMs);
    };

    dialogs.pickerAnswers.push_back(Scripted::choose("Stelm Pro X"));
    click(1);
    EXPECT_EQ(wizard().getProductId(), 94);
    click(2);
    dialogs.pickerAnswers.push_back(Scripted::choose("Vorla firmware upgrade"));
    click(3);
    // Another model's image is refused; its own is taken.
    dialogs.fileAnswers.push_back([this] { return firmwareFile("dravin_5_quib_1.2.bin", 1500); });
    click(4);
    // Two messages so far: the first upgrade's success, and the refusal of the Dravin image under
    // product 94.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, "Not the matching firmware!");
    // The assignment updates image, so imageBytes compares the Stelm flash with the Stelm file.
    dialogs.fileAnswers.push_back([this] { return image = firmwareFile("stelm_pro_x_1.3.bin", 1500); });
    click(4);
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(enabledSteps(), "3 4 5");

    click(5);
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(dialogs.messages[2].title, "Firmware Upgrade Success") << dialogs.messages[2].text;
    const auto state = stelm.getUpgradeState();
    EXPECT_EQ(state.erases, 1) << "the 94 takes only the erase packet with 0x71";
    EXPECT_TRUE(state.faults.empty());
    const auto expected = imageBytes();
    ASSERT_GE(state.flash.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), state.flash.begin()));
}

TEST_F(WizardUpload, closingDuringTheRestartWaitLetsItRunSoTheResetFindsTheDevice)
{
    // Only connect runs before the close, so step 2's pauses are the ones the close lands in.
    makeWizard(141, false);
    dialogs.pickerAnswers.push_back(Scripted::choose("Dravin 5 Quib"));
    click(1);
    std::vector<bool> waitEndsEarly;
    // Every pause closes the window, waits for upgrade mode, and records whether it was a 1300 ms
    // pause told to end early. The single false entry shows step 2 paused once and that pause was
    // not cut short.
    dialogs.onPause = [&](int ms)
    {
        window->closeButtonPressed();
        controller.waitForMode(Mode::upgrade, modeTimeoutMs);
        waitEndsEarly.push_back(ms == 1300 && dialogs.lastEndEarly());
    };
    click(2);
    EXPECT_EQ(waitEndsEarly, std::vector<bool>{false});

    window.reset();
    // Destroying the window resets the device, which then comes back in ordinary mode with one
    // reset counted.
    ASSERT_TRUE(controller.waitForMode(Mode::ordinary, modeTimeoutMs));
    EXPECT_EQ(controller.getUpgradeState().resets, 1);
}

TEST_F(WizardUpload, closingWhileAPickerIsOpenDismissesItAndTheStepShowsNothing)
{
    makeWizard(141, false);
    // The picker callback closes the window while the picker is open, then returns 0. The close
    // should dismiss the picker once, and the step then shows no message.
    dialogs.pickerAnswers.push_back(
        [this](juce::Component&)
        {
            window->closeButtonPressed();
            return 0;
        });
    click(3);
    EXPECT_EQ(dialogs.dismissals, 1);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(window->isVisible());

    // Connect after the close opens no picker, so the count stays at the one from step 3.
    click(1);
    EXPECT_EQ(dialogs.pickerTitles.size(), 1) << "no further picker once closing";
}

// A write that ended early leaves the device erased, in upgrade mode after the closing reset; the
// wizard opened anew takes it there: "Connect" on its upgrade port, "Upgrade It Now", the model,
// then "Activate", the file and "Upgrade" bring it back to its ordinary mode with the image.
TEST_F(WizardUpload, aDeviceLeftInUpgradeModeIsUpgradedFromActivateOn)
{
    const vorla::UploadTiming::ScopedTimingForTesting shortPolls(1);
    SimulatedController::UpgradeBehaviour silent;
    silent.silentFrom = SimulatedController::UpgradePoint{UpgradeCommand::write, 2};
    controller.setUpgradeBehaviour(silent);
    // The first pass fails from the second write, leaving the device erased. After the window's
    // reset it is in upgrade mode, and unplugging and plugging it back in keeps that mode.
    prepareUpload(4 * 512);
    click(5);
    window.reset();
    ASSERT_TRUE(controller.waitForMode(Mode::upgrade, modeTimeoutMs));
    ASSERT_TRUE(controller.getUpgradeState().erased);
    controller.unplug();
    controller.plugIn();
    ASSERT_EQ(controller.getMode(), Mode::upgrade);
    // Clears the silence so the second upload can finish.
    controller.setUpgradeBehaviour({});

    makeWizard(143, false);
    dialogs.messages.clear();
    dialogs.pauses.clear();
    dialogs.takeOffer = true;
    dialogs.pickerAnswers.push_back(Scripted::choose("Vorla firmware upgrade"));
    dialogs.pickerAnswers.push_back(Scripted::choose("Dravin 5 Quib"));
    click(1);
    ASSERT_EQ(wizard().getCurrentStep(), 1);
    // Accepting the offer lands at index 1 with only connect and activate enabled, skipping erase.
    EXPECT_EQ(enabledSteps(), "1 3");
    EXPECT_EQ(dialogs.pauses, std::vector<int>{}) << "no upgrade request and no restart wait";
    dialogs.pickerAnswers.push_back(Scripted::choose("Vorla firmware upgrade"));
    click(3);
    image = firmwareFile("dravin_5_quib_1.3.bin", 3000);
    dialogs.fileAnswers.push_back([this] { return image; });
    click(4);
    ASSERT_EQ(enabledSteps(), "3 4 5");
    click(5);

    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].title, "Firmware Upgrade Success");
    ASSERT_TRUE(controller.waitForMode(Mode::ordinary, modeTimeoutMs));
    const auto state = controller.getUpgradeState();
    EXPECT_FALSE(state.erased);
    // One request in total: the second run started at activate and never asked the device to
    // change mode.
    EXPECT_EQ(state.upgradeRequests, 1) << "only the first upgrade's request";
    EXPECT_TRUE(state.faults.empty());
    const auto expected = imageBytes();
    ASSERT_GE(state.flash.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), state.flash.begin()));
    // The output list holds only the product port again once the device is back in ordinary mode.
    EXPECT_EQ(ports.outputNames(), juce::StringArray("Dravin 5 Quib"));
}
