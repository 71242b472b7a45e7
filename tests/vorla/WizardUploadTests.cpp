// The wizard with a simulated controller behind its ports: the whole upgrade, a failing one, and
// closing the window while a step waits.
#include "tests/vorla/WizardFixture.h"
#include "tools/simcontroller/SimulatedController.h"

using Scripted = ScriptedUpgradeDialogs;
using Mode = SimulatedController::Mode;

namespace
{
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
            if (ms == 1300)
                controller.waitForMode(Mode::upgrade, modeTimeoutMs);
        };
    }

    // Steps 1 to 4 with a local image of that size; the enabled steps after each.
    juce::StringArray prepareUpload(int imageSize)
    {
        juce::StringArray enabled;
        makeWizard(141, false);
        dialogs.pickerAnswers.push_back(Scripted::choose("Dravin 5 Quib"));
        click(1);
        enabled.add(enabledSteps());
        click(2);
        enabled.add(enabledSteps());
        dialogs.pickerAnswers.push_back(Scripted::choose("Vorla firmware upgrade"));
        click(3);
        enabled.add(enabledSteps());
        image = firmwareFile("dravin_5_quib_1.2.bin", imageSize);
        dialogs.fileAnswers.push_back([this] { return image; });
        click(4);
        enabled.add(enabledSteps());
        return enabled;
    }

    std::vector<std::uint8_t> imageBytes() const
    {
        juce::MemoryBlock data;
        image.loadFileAsData(data);
        const auto* bytes = static_cast<const std::uint8_t*>(data.getData());
        return {bytes, bytes + data.getSize()};
    }

    SimulatedController controller{ports, "Dravin 5 Quib"};
    juce::File image;
};

TEST_F(WizardUpload, fiveStepsUpgradeTheDeviceWithTheImage)
{
    EXPECT_EQ(prepareUpload(1500), juce::StringArray("1 2", "1 2 3", "2 3 4", "3 4 5"));
    EXPECT_EQ(wizard().getProductId(), 143);

    juce::StringArray enabledAtPauses;
    dialogs.onPause = [&](int ms) { enabledAtPauses.add(juce::String(ms) + ":" + enabledSteps()); };
    click(5);

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ(dialogs.messages[0].title, "Firmware Upgrade Success");
    EXPECT_EQ(dialogs.messages[0].text, "Your firmware has been upgraded!");
    EXPECT_EQ(enabledAtPauses, juce::StringArray("800:", "600:", "300:1 2 3 4 5", "600:1"));
    EXPECT_EQ(enabledSteps(), "1");
    EXPECT_EQ(wizard().getProgress(), 0.0);

    ASSERT_TRUE(controller.waitForMode(Mode::ordinary, modeTimeoutMs));
    const auto state = controller.getUpgradeState();
    EXPECT_TRUE(state.faults.empty());
    EXPECT_EQ(state.resets, 1);
    const auto expected = imageBytes();
    ASSERT_GE(state.flash.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), state.flash.begin()));
}

TEST_F(WizardUpload, aDeviceFallingSilentMidUploadEndsWithOnlyConnectEnabled)
{
    SimulatedController::UpgradeBehaviour silent;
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
    prepareUpload(63487);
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
    ASSERT_TRUE(controller.waitForMode(Mode::ordinary, modeTimeoutMs))
        << "the closing reset reached the device";
    EXPECT_EQ(controller.getUpgradeState().resets, 1);
}

TEST_F(WizardUpload, closingDuringTheRestartWaitLetsItRunSoTheResetFindsTheDevice)
{
    makeWizard(141, false);
    dialogs.pickerAnswers.push_back(Scripted::choose("Dravin 5 Quib"));
    click(1);
    std::vector<bool> waitEndsEarly;
    dialogs.onPause = [&](int ms)
    {
        window->closeButtonPressed();
        controller.waitForMode(Mode::upgrade, modeTimeoutMs);
        waitEndsEarly.push_back(ms == 1300 && dialogs.lastEndEarly());
    };
    click(2);
    EXPECT_EQ(waitEndsEarly, std::vector<bool>{false});

    window.reset();
    ASSERT_TRUE(controller.waitForMode(Mode::ordinary, modeTimeoutMs));
    EXPECT_EQ(controller.getUpgradeState().resets, 1);
}

TEST_F(WizardUpload, closingWhileAPickerIsOpenDismissesItAndTheStepShowsNothing)
{
    makeWizard(141, false);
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

    click(1);
    EXPECT_EQ(dialogs.pickerTitles.size(), 1) << "no further picker once closing";
}
