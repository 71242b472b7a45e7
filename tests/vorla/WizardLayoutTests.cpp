// The wizard's children, texts, look and layout.
#include "tests/vorla/WizardFixture.h"
#include "vorla/firmware/UpgradeHelpers.h"

using WizardLayout = WizardTest;

// Both routes are checked, each in a freshly built wizard. Component IDs and texts count steps
// from 1, while UpgradeHelpers takes a 0-based index, so step 4 passes 3.
TEST_F(WizardLayout, showsTheStepsWithTheirTexts)
{
    for (const bool online : {true, false})
    {
        makeWizard(143, online);
        EXPECT_EQ(label("heading").getText(), "Upgrade Progress");
        EXPECT_EQ(label("heading").getJustificationType(), juce::Justification::centred);
        for (int step = 1; step <= 5; ++step)
        {
            const juce::String n(step);
            EXPECT_EQ(label("stepNumber" + n).getText(), "Step " + n);
            EXPECT_EQ(label("stepTitle" + n).getText(), "Step " + n + ":");
            EXPECT_EQ(label("stepDescription" + n).getText(),
                      vorla::UpgradeHelpers::descriptionForStep(step - 1, online));
            // A minimum horizontal scale of 1.0 means descriptions are never squeezed sideways to
            // fit.
            EXPECT_EQ(label("stepDescription" + n).getMinimumHorizontalScale(), 1.0f);
            EXPECT_EQ(stepButton(step).getButtonText(),
                      vorla::UpgradeHelpers::buttonNameForStep(step - 1, online));
        }
        // The fourth button names the route: online picks a version, offline loads a file.
        EXPECT_EQ(stepButton(4).getButtonText(), online ? "Select Version" : "Load File");
        EXPECT_EQ(label("noteTitle").getText(), "Note:");
        EXPECT_EQ(
            label("noteText").getText(),
            "If your connected Vorla product model name does not appear on the pull-down menu, select \"USB "
            "Audio Device\" as the MIDI In/Out device");
        EXPECT_EQ(dynamic_cast<juce::Button&>(child("updateName")).getButtonText(), "Update Device Name");
        EXPECT_EQ(dynamic_cast<juce::Button&>(child("updateName")).getTooltip(),
                  "Click here to update the displaying name of your device.");
    }
}

// Counts the direct-child labels and checks that every one is black. The 18 are the heading, 5
// step numbers, 5 step titles, 5 descriptions, the note title and the note text.
TEST_F(WizardLayout, labelsAreBlackAndTheBarSkyBlue)
{
    makeWizard();
    int labels = 0;
    for (auto* c : wizard().getChildren())
        if (auto* l = dynamic_cast<juce::Label*>(c))
        {
            ++labels;
            EXPECT_EQ(l->findColour(juce::Label::textColourId), juce::Colours::black) << l->getText();
        }
    EXPECT_EQ(labels, 18);
    EXPECT_EQ(child("progressBar").findColour(juce::ProgressBar::foregroundColourId), juce::Colours::skyblue);
    EXPECT_EQ(label("stepTitle1").getJustificationType(), juce::Justification::topLeft);
}

// Step columns are 90 wide and 96 apart from x 17: 17, 113, 209, 305, 401. Title rows start at y
// 130 and step by 56, with the note row between step 1 and step 2, so step 5 lands at 410. The
// update-name button sits in the middle column.
TEST_F(WizardLayout, placesEveryChildAt514By491)
{
    makeWizard();
    EXPECT_EQ(wizard().getBounds(), juce::Rectangle<int>(0, 0, 514, 491));

    struct Case
    {
        const char* id;
        juce::Rectangle<int> bounds;
    };
    const Case cases[] = {
        {"heading", {0, 10, 514, 20}},
        {"progressBar", {40, 36, 434, 24}},
        {"stepNumber1", {17, 66, 90, 20}},
        {"stepNumber5", {401, 66, 90, 20}},
        {"stepButton1", {17, 92, 90, 20}},
        {"stepButton2", {113, 92, 90, 20}},
        {"stepButton3", {209, 92, 90, 20}},
        {"stepButton4", {305, 92, 90, 20}},
        {"stepButton5", {401, 92, 90, 20}},
        {"stepTitle1", {17, 130, 70, 20}},
        {"stepDescription1", {93, 130, 407, 50}},
        {"noteTitle", {17, 186, 70, 20}},
        {"noteText", {93, 186, 407, 50}},
        {"stepTitle2", {17, 242, 70, 20}},
        {"stepDescription3", {93, 298, 407, 50}},
        {"stepTitle4", {17, 354, 70, 20}},
        {"stepTitle5", {17, 410, 70, 20}},
        {"stepDescription5", {93, 410, 407, 50}},
        {"updateName", {209, 446, 90, 20}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(child(c.id).getBounds(), c.bounds) << c.id;
}

// At 100 px wider, the columns move right by 50 (17 to 67, 209 to 259) and stay centred.
// Descriptions start 50 further right and grow by 50 (407 to 457). The progress bar and heading
// take the whole extra 100.
TEST_F(WizardLayout, widerWizardCentresTheColumnsAndWidensTheTexts)
{
    makeWizard();
    wizard().setSize(614, 491);
    EXPECT_EQ(child("stepButton1").getX(), 67);
    EXPECT_EQ(child("stepNumber3").getX(), 259);
    EXPECT_EQ(child("stepDescription2").getBounds(), juce::Rectangle<int>(143, 242, 457, 50));
    EXPECT_EQ(child("progressBar").getWidth(), 534);
    EXPECT_EQ(child("heading").getWidth(), 614);
    EXPECT_EQ(child("updateName").getBounds(), juce::Rectangle<int>(259, 446, 90, 20));
}

// Each pass starts on one route and M toggles it twice, so the checks cover the starting route,
// the other one, and the start again. The tooltips name the route M would switch to.
TEST_F(WizardLayout, fourthStepShowsTheRouteAndTheKeyThatSwitchesIt)
{
    const juce::String toFile = "Press M to load a firmware file from this computer instead.";
    const juce::String toServer = "Press M to search for the firmware at our website instead.";
    for (const bool online : {true, false})
    {
        makeWizard(143, online);
        for (const bool now : {online, !online, online})
        {
            EXPECT_EQ(wizard().isOnline(), now);
            EXPECT_EQ(stepButton(4).getButtonText(), now ? "Select Version" : "Load File");
            EXPECT_EQ(label("stepDescription4").getText(), vorla::UpgradeHelpers::descriptionForStep(3, now));
            EXPECT_EQ(stepButton(4).getTooltip(), now ? toFile : toServer);
            EXPECT_EQ(label("stepDescription4").getTooltip(), now ? toFile : toServer);
            wizard().keyPressed(juce::KeyPress('M'));
        }
    }
}

// F1 opens the about box and the update-name button opens its help. Both are recorded by the
// scripted dialogs as message boxes without an icon.
TEST_F(WizardLayout, aboutBoxAndUpdateNameHelpAreMessageBoxesWithoutSymbol)
{
    makeWizard();
    wizard().keyPressed(juce::KeyPress(juce::KeyPress::F1Key));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, juce::MessageBoxIconType::NoIcon);
    EXPECT_EQ(dialogs.messages[0].title, "\n \nVorla Firmware Upgrader\n\nV1.19  Build 57");
    EXPECT_EQ(title(), "Firmware Upgrade") << "F1 leaves the title";

    wizard().buttonClicked(&dynamic_cast<juce::Button&>(child("updateName")));
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].icon, juce::MessageBoxIconType::NoIcon);
    EXPECT_EQ(dialogs.messages[1].title, "");
    EXPECT_TRUE(dialogs.messages[1].text.contains("Plug it in again")) << dialogs.messages[1].text;
    EXPECT_FALSE(dialogs.messages[1].text.contains("Audio MIDI Setup")) << "no macOS help on Linux";
}
