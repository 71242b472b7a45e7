/*
 * Builds the wizard's window content and keeps its state on screen. The step buttons, labels and
 * progress bar are created once, and updateProgress with updateButtonEnablement turns the current
 * step into the bar's fill, the heading and which buttons can be clicked. Clicks reach
 * buttonClicked, which counts running steps and hands each button to its doStep method; the keys
 * M, T and F1 switch the firmware route, flip the test flag or show the about box. Pauses,
 * messages and pickers go through UpgradeDialogs, and they are cut short or skipped once
 * closeRequested has set `closing`.
 */
#include "vorla/wizard/FirmwareUpgradeComponent.h"

#include "vorla/core/FirmwareDownload.h"
#include "vorla/core/FirmwareList.h"
#include "vorla/firmware/UpgradeHelpers.h"
#include "vorla/firmware/UpgradeMode.h"
#include "vorla/wizard/UpdateNameHelp.h"
#include "vorla/wizard/UpgradeDialogs.h"

namespace vorla
{
// Process-wide: T in keyPressed flips it, and steps 1 and 3 then accept devices they would
// otherwise refuse; the window title shows a trailing "." while it is set.
bool bTest = false;

namespace
{
const juce::String windowTitle = "Firmware Upgrade";
const juce::String noteText =
    "If your connected Vorla product model name does not appear on the pull-down menu, "
    "select \"USB Audio Device\" as the MIDI In/Out device";
// The current step once the image is in the handler.
constexpr int imageLoadedStep = 3;
// Tooltips for step 4's button and description, each naming the route that M switches to;
// showRoute picks the one for the current route.
const juce::String toLocalFile = "Press M to load a firmware file from this computer instead.";
const juce::String toServer = "Press M to search for the firmware at our website instead.";

// Names the window that holds `content`, found through its parents. With no such window above it,
// for instance before the component is placed in one, nothing changes.
void setWindowName(juce::Component& content, const juce::String& name)
{
    if (auto* dialog = content.findParentComponentOfClass<juce::DialogWindow>())
        dialog->setName(name);
    else if (auto* window = content.findParentComponentOfClass<juce::DocumentWindow>())
        window->setName(name);
}
} // namespace

// initialProductId keeps the id the wizard was opened with. Step 1 may replace productId with the
// picked device's product, while test mode and the model picker go back to the initial id.
FirmwareUpgradeComponent::FirmwareUpgradeComponent(int pid, bool online)
    : onlineMode(online), productId(pid), initialProductId(pid)
{
    headingLabel.setComponentID("heading");
    headingLabel.setText("Upgrade Progress", juce::dontSendNotification);
    headingLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(headingLabel);

    progressBar.setComponentID("progressBar");
    progressBar.setPercentageDisplay(true);
    // Read by screen readers under the caption above it.
    progressBar.setTitle("Upgrade Progress");
    progressBar.setColour(juce::ProgressBar::foregroundColourId, juce::Colours::skyblue);
    addAndMakeVisible(progressBar);

    // Labels and buttons are indexed from 0 and the texts count from 1: index 2 gets component ID
    // "stepNumber3" and the text "Step 3".
    for (int i = 0; i < UpgradeHelpers::numSteps; ++i)
    {
        const juce::String number(i + 1);
        auto& numberLabel = stepNumberLabels[static_cast<size_t>(i)];
        numberLabel.setComponentID("stepNumber" + number);
        numberLabel.setText("Step " + number, juce::dontSendNotification);
        numberLabel.setJustificationType(juce::Justification::centred);
        addAndMakeVisible(numberLabel);

        auto& titleLabel = stepTitleLabels[static_cast<size_t>(i)];
        titleLabel.setComponentID("stepTitle" + number);
        titleLabel.setText("Step " + number + ":", juce::dontSendNotification);
        titleLabel.setJustificationType(juce::Justification::topLeft);
        addAndMakeVisible(titleLabel);

        auto& descriptionLabel = stepDescriptionLabels[static_cast<size_t>(i)];
        descriptionLabel.setComponentID("stepDescription" + number);
        descriptionLabel.setText(UpgradeHelpers::descriptionForStep(i, onlineMode),
                                 juce::dontSendNotification);
        descriptionLabel.setJustificationType(juce::Justification::topLeft);
        descriptionLabel.setMinimumHorizontalScale(1.0f);
        addAndMakeVisible(descriptionLabel);
    }

    noteTitleLabel.setComponentID("noteTitle");
    noteTitleLabel.setText("Note:", juce::dontSendNotification);
    noteTitleLabel.setJustificationType(juce::Justification::topLeft);
    addAndMakeVisible(noteTitleLabel);

    noteTextLabel.setComponentID("noteText");
    noteTextLabel.setText(noteText, juce::dontSendNotification);
    noteTextLabel.setJustificationType(juce::Justification::topLeft);
    addAndMakeVisible(noteTextLabel);

    for (int i = 0; i < UpgradeHelpers::numSteps; ++i)
    {
        auto& button = stepButtons[static_cast<size_t>(i)];
        button.setComponentID("stepButton" + juce::String(i + 1));
        button.setButtonText(UpgradeHelpers::buttonNameForStep(i, onlineMode));
        button.addListener(this);
        addAndMakeVisible(button);
    }

    updateNameButton.setComponentID("updateName");
    updateNameButton.addListener(this);
    addAndMakeVisible(updateNameButton);

    // Runs after every label has been added, so each one, heading and note included, gets black
    // text.
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            label->setColour(juce::Label::textColourId, juce::Colours::black);

    // Overwrites the route step's button text and description set above, and adds the tooltips
    // that name the M key.
    showRoute();
    // An empty tree of FirmwareList's type, until selectFirmwareOnline replaces it with the
    // fetched list.
    if (onlineMode)
        firmwareList = juce::ValueTree(FirmwareList::type);
    tooltipWindow.setMillisecondsBeforeTipAppears(0);
    // Needed for keyPressed to receive M, T and F1.
    setWantsKeyboardFocus(true);
    // With currentStep still at -1, this leaves only the first button enabled.
    updateButtonEnablement();
    // The fixed size is set last, so resized lays out children that all exist already.
    setSize(514, 491);
}

FirmwareUpgradeComponent::~FirmwareUpgradeComponent()
{
    // Ownership of the lock passes to the reset call, and upgradeLock is left empty here. The lock
    // is null when it was never taken.
    sendClosingReset(std::move(upgradeLock));
}

void FirmwareUpgradeComponent::buttonClicked(juce::Button* button)
{
    // A pause stands for a wait in which the user cannot act; a click during it is dropped, so
    // the steps keep their order.
    if (pausing)
        return;

    if (button == &updateNameButton)
    {
        // Its modal box would hold the upload's reports back, and it tells the user to unplug.
        if (!uploading)
            UpdateNameHelp::show();
        return;
    }

    // Counts nested runs. A step's own message loop can deliver another click, so the count can
    // pass 1. The setter restores the previous count when the step returns, and isStepRunning
    // reads it while a close is requested.
    const juce::ScopedValueSetter<int> running(runningSteps, runningSteps + 1);
    if (button == &stepButtons[0])
        doStep1();
    else if (button == &stepButtons[1])
        doStep2();
    else if (button == &stepButtons[2])
        doStep3();
    else if (button == &stepButtons[3])
        doStep4();
    else if (button == &stepButtons[4])
        doStep5();
}

bool FirmwareUpgradeComponent::keyPressed(const juce::KeyPress& key)
{
    // Upper-casing makes m and M (and t and T) act the same.
    const auto code = juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(key.getKeyCode()));
    if (code == 'M')
    {
        setOnlineMode(!onlineMode);
        // The title gets " [M]" while the wizard is offline and a trailing "." while the test flag
        // is set.
        setWindowName(*this, windowTitle + (bTest ? "." : "") + (onlineMode ? "" : " [M]"));
    }
    else if (code == 'T')
    {
        bTest = !bTest;
        setWindowName(*this, windowTitle + (bTest ? "." : ""));
    }
    else if (key.getKeyCode() == juce::KeyPress::F1Key && !uploading)
    {
        showAboutDlg();
    }
    // The base class returns false, so the key is still offered to the parent components after
    // being handled here.
    return juce::Component::keyPressed(key);
}

void FirmwareUpgradeComponent::setOnlineMode(bool online)
{
    onlineMode = online;
    showRoute();
}

// Only the route step changes with the route. Switching offline, for example, gives it the
// local-file button name and description, and a tooltip offering the server instead.
void FirmwareUpgradeComponent::showRoute()
{
    auto& button = stepButtons[static_cast<size_t>(routeStep)];
    auto& description = stepDescriptionLabels[static_cast<size_t>(routeStep)];
    button.setButtonText(UpgradeHelpers::buttonNameForStep(routeStep, onlineMode));
    description.setText(UpgradeHelpers::descriptionForStep(routeStep, onlineMode),
                        juce::dontSendNotification);
    const auto& otherRoute = onlineMode ? toLocalFile : toServer;
    button.setTooltip(otherRoute);
    description.setTooltip(otherRoute);
}

juce::String FirmwareUpgradeComponent::standingHeading() const
{
    if (!deviceInUpgradeMode)
        return "Upgrade Progress";
    // currentStep + 1 names the next step's button. After continueInUpgradeMode, updateProgress(1)
    // leaves currentStep at 1, so the heading asks the user to go on with the button at index 2.
    return "Already in firmware upgrade mode: go on with \"" +
           UpgradeHelpers::buttonNameForStep(currentStep + 1, onlineMode) + "\"";
}

void FirmwareUpgradeComponent::updateProgress(int step)
{
    // A negative step resets the wizard: the bar empties, only the first button is enabled, and
    // the heading is left as it is.
    if (step < 0)
    {
        currentStep = -1;
        progress = 0.0;
        updateButtonEnablement();
        return;
    }

    {
        const juce::ScopedLock lock(progressLock);
        // The fill is the share of steps done. If numSteps is 5, step 2 gives 3/5 = 0.6 and step 4
        // fills the bar.
        progress = static_cast<double>(step + 1) / UpgradeHelpers::numSteps;
        currentStep = step;
        updateButtonEnablement();
    }
    // Until an image is loaded the heading says where the wizard stands; from then on the image
    // and the upload have it.
    if (step < imageLoadedStep)
        setHeading(standingHeading());
}

void FirmwareUpgradeComponent::setPartialProgress(int done, int total)
{
    // The last fifth of the bar follows the upload: 50 done of 100 gives 0.8 + 0.1 = 0.9. The
    // multiplication by 0.2 happens first, so the division is done in floating point.
    progress = 0.8 + 0.2 * done / total;
}

void FirmwareUpgradeComponent::setHeading(const juce::String& text)
{
    headingLabel.setText(text, juce::dontSendNotification);
}

void FirmwareUpgradeComponent::SetTitle(juce::String text)
{
    setWindowName(*this, text.isEmpty() ? windowTitle : windowTitle + ": " + text);
}

void FirmwareUpgradeComponent::protectUI(bool protect)
{
    // Covers the step buttons only; doStep5 disables and re-enables the name button itself.
    for (auto& button : stepButtons)
        button.setEnabled(!protect);
}

void FirmwareUpgradeComponent::updateButtonEnablement()
{
    // Buttons up to the one after the current step are enabled. At -1 only the first is enabled;
    // at step 2 the first four (indices 0 to 3) are. A currentStep at or past numSteps enables
    // none.
    int enabledCount = 0;
    if (currentStep < 0)
        enabledCount = 1;
    else if (currentStep < UpgradeHelpers::numSteps)
        enabledCount = currentStep + 2;

    for (int i = 0; i < UpgradeHelpers::numSteps; ++i)
        setButtonEnabled(i, i < enabledCount);
    // The upgrade request would go to the upgrade port itself.
    if (deviceInUpgradeMode)
        setButtonEnabled(1, false);
}

void FirmwareUpgradeComponent::setButtonEnabled(int step, bool enabled)
{
    stepButtons[static_cast<size_t>(step)].setEnabled(enabled);
}

bool FirmwareUpgradeComponent::isValidFmwName(juce::String name, unsigned int pid)
{
    // The product id arrives unsigned and is cast back to int for Product.
    return Product::isValidFirmwareName(static_cast<int>(pid), name);
}

void FirmwareUpgradeComponent::showAboutDlg() const
{
    UpgradeDialogs::current().showMessage(juce::MessageBoxIconType::NoIcon,
                                          "\n \nVorla Firmware Upgrader\n\nV1.19  Build " +
                                              juce::String("57").toUpperCase(),
                                          "Uploads new firmware to Vorla controllers over MIDI.");
}

void FirmwareUpgradeComponent::closeRequested()
{
    // Read by pause, showMessage, runPicker and the steps' message-loop waits, which then end or
    // skip their work.
    closing = true;
    // Cancels the handler, and any download in progress; runningDownload is only set while
    // downloadFirmware waits on one.
    if (midiHandler != nullptr)
        midiHandler->cancel();
    if (runningDownload != nullptr)
        runningDownload->cancel();
}

void FirmwareUpgradeComponent::pause(int ms, Pause kind)
{
    // While set, buttonClicked drops clicks; the setter clears it when the pause returns.
    const juce::ScopedValueSetter<bool> inPause(pausing, true);
    // The predicate ends a pause early only for endsOnClose pauses once the window is closing.
    // runsToItsEnd pauses always take their full time.
    UpgradeDialogs::current().pause(ms, [this, kind] { return closing && kind == Pause::endsOnClose; });
}

void FirmwareUpgradeComponent::showMessage(juce::MessageBoxIconType icon, const juce::String& title,
                                           const juce::String& text)
{
    // Once closing, messages are dropped so that no box opens over a closing window.
    if (!closing)
        UpgradeDialogs::current().showMessage(icon, title, text);
}

int FirmwareUpgradeComponent::runPicker(juce::Component& picker, const juce::String& title)
{
    // A closing wizard gets 0, which every step treats like a cancelled picker, since only 1 means
    // go on.
    return closing ? 0 : UpgradeDialogs::current().runPicker(picker, title, this);
}

void FirmwareUpgradeComponent::ensureHandler()
{
    // The handler is created on first need and kept for the component's life. Steps 3, 4 and 5
    // therefore share one handler, and the input that step 3 started in it.
    if (midiHandler == nullptr)
        midiHandler = std::make_unique<MidiInputHandler>(*this);
}
} // namespace vorla
