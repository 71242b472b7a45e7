// The wizard's progress, button enablement, window titles and keys.
#include "tests/vorla/WizardFixture.h"
#include "vorla/firmware/UpgradeMessages.h"
#include "vorla/wizard/FirmwareUpgrade.h"

using WizardState = WizardTest;

TEST_F(WizardState, opensWithOnlyConnectEnabled)
{
    makeWizard();
    EXPECT_EQ(enabledSteps(), "1");
    EXPECT_EQ(wizard().getCurrentStep(), -1);
    EXPECT_EQ(wizard().getProgress(), 0.0);
    EXPECT_EQ(title(), "Firmware Upgrade");
}

TEST_F(WizardState, progressEnablesTheStepsUpToTheNextOne)
{
    makeWizard();
    struct Case
    {
        int step;
        const char* enabled;
        double progress;
    };
    // Each index n enables steps 1 to n+2 and sets progress to (n+1)*0.2. For example, index 2
    // gives "1 2 3 4" and 0.6. Index -1 goes back to step 1 only with 0.0, and index 5 enables
    // nothing yet still reports 1.2.
    const Case cases[] = {
        {0, "1 2", 0.2},       {1, "1 2 3", 0.4}, {2, "1 2 3 4", 0.6}, {3, "1 2 3 4 5", 0.8},
        {4, "1 2 3 4 5", 1.0}, {-1, "1", 0.0},    {5, "", 1.2},
    };
    for (const auto& c : cases)
    {
        wizard().updateProgress(c.step);
        EXPECT_EQ(enabledSteps(), c.enabled) << c.step;
        EXPECT_DOUBLE_EQ(wizard().getProgress(), c.progress) << c.step;
        EXPECT_EQ(wizard().getCurrentStep(), c.step < 0 ? -1 : c.step);
    }
}

TEST_F(WizardState, partialProgressRunsFromEightyToAHundredPercent)
{
    makeWizard();
    // Partial progress fills the last fifth as 0.8 + 0.2*done/total. So 100 of 200 gives 0.9, and
    // 515 of 515 gives 1.0.
    const std::tuple<int, int, double> cases[] = {{0, 515, 0.8}, {515, 515, 1.0}, {100, 200, 0.9}};
    for (const auto& [done, total, progress] : cases)
    {
        wizard().setPartialProgress(done, total);
        EXPECT_DOUBLE_EQ(wizard().getProgress(), progress);
    }
}

TEST_F(WizardState, protectingTheUiDisablesOnlyTheStepButtons)
{
    makeWizard();
    wizard().updateProgress(2);
    wizard().protectUI(true);
    // After protectUI(false), all five steps are enabled, not just the four that updateProgress(2)
    // had enabled before.
    EXPECT_EQ(enabledSteps(), "");
    EXPECT_TRUE(child("updateName").isEnabled());
    wizard().protectUI(false);
    EXPECT_EQ(enabledSteps(), "1 2 3 4 5");
}

TEST_F(WizardState, titlesAddTheirTextAfterAColon)
{
    makeWizard();
    wizard().SetTitle("Dravin 5 Quib");
    EXPECT_EQ(title(), "Firmware Upgrade: Dravin 5 Quib");
    wizard().SetTitle({});
    EXPECT_EQ(title(), "Firmware Upgrade");
}

TEST_F(WizardState, keysToggleTheModeAndTheTestFlagAndShowThemInTheTitle)
{
    makeWizard(143, true);
    struct Case
    {
        juce::KeyPress key;
        const char* title;
        bool online;
        bool testFlag;
    };
    // Cases run in order on one wizard, each starting from the state the previous one left. M and
    // m toggle online mode and T and t toggle the test flag, which shows as a trailing dot. The "
    // [M]" marker appears only after an M press turns the mode off: the T presses in cases 2 and 5
    // leave the title without it although the mode stays offline. F1 and X change nothing.
    const Case cases[] = {
        {juce::KeyPress('M'), "Firmware Upgrade [M]", false, false},
        {juce::KeyPress('T'), "Firmware Upgrade.", false, true},
        {juce::KeyPress('m'), "Firmware Upgrade.", true, true},
        {juce::KeyPress('M'), "Firmware Upgrade. [M]", false, true},
        {juce::KeyPress('t'), "Firmware Upgrade", false, false},
        {juce::KeyPress(juce::KeyPress::F1Key), "Firmware Upgrade", false, false},
        {juce::KeyPress('X'), "Firmware Upgrade", false, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE(wizard().keyPressed(c.key)) << "keys travel on";
        EXPECT_EQ(title(), c.title) << c.key.getTextDescription();
        EXPECT_EQ(wizard().isOnline(), c.online) << c.key.getTextDescription();
        EXPECT_EQ(vorla::bTest, c.testFlag) << c.key.getTextDescription();
    }
}

TEST_F(WizardState, firmwareNamesFollowTheProductsRule)
{
    // Under pid 112 the _vst_ name is refused, while under 134 it is taken. Pid 143 takes any
    // name. Under 94, stelm_pro_x is taken and stelm_pro_ex refused.
    const std::tuple<const char*, unsigned int, bool> cases[] = {
        {"dravin_4s_1.2", 112, true}, {"dravin_4s_vst_1.2", 112, false}, {"dravin_4s_vst_1.2", 134, true},
        {"anything", 143, true},      {"stelm_pro_x_2.0", 94, true},     {"stelm_pro_ex_2.0", 94, false},
    };
    for (const auto& [name, pid, valid] : cases)
        EXPECT_EQ(vorla::FirmwareUpgradeComponent::isValidFmwName(name, pid), valid) << name << " " << pid;
}

TEST_F(WizardState, cancellingTheHubWarningOpensNoWizard)
{
    // The scoped setter restores the previous value when the test ends. The last check shows the
    // call recomputes it from the OS type even though the wizard never opens.
    const juce::ScopedValueSetter<int> pacing(vorla::_mac_major, 0);
    vorla::bTest = true;
    const int windows = juce::Desktop::getInstance().getNumComponents();
    // Declining the warning must make runWizardDialogModal return 0 and add no window to the
    // desktop.
    dialogs.confirmAnswer = false;

    EXPECT_EQ(vorla::FirmwareUpgrade::runWizardDialogModal(143, nullptr, true, true), 0);

    ASSERT_EQ(dialogs.confirmations.size(), 1u);
    EXPECT_EQ(dialogs.confirmations[0].icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ(dialogs.confirmations[0].title, "Firmware Upgrader about to start");
    EXPECT_EQ(
        dialogs.confirmations[0].text,
        "\n* IMPORTANT WARNING! *\n\nFAILURE TO FOLLOW THESE INSTRUCTIONS COULD DAMAGE YOUR DEVICE!!\n\n- "
        "Connect ONLY the device you want to update\n- Make sure the power supply is connected (if any)\n- "
        "Connect device directly to computer (no hub)\n- Do not touch device during firmware update");
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), windows);
    EXPECT_TRUE(vorla::bTest) << "the test flag is cleared only when the wizard opens";
    EXPECT_EQ(vorla::_mac_major, juce::SystemStats::getOperatingSystemType() - 0x100);
}
