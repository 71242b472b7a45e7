/*
 * Carries out the editor's commands: button and key dispatch, undo and redo, reset, the about box,
 * firmware upgrade, connect, send, load and save. Each command works on the device manager
 * singleton. Commands that change the current map open a new undo transaction first. Those that
 * change or load state end in showCurrentState or stabilizeControls, so the boxes and the panel
 * follow.
 */
#include "app/AboutComponent.h"
#include "device/ModelRange.h"
#include "device/Orbek.h"
#include "editor/ContentComponent.h"
#include "editor/DeviceSelectComponent.h"
#include "editor/DeviceSelectHelper.h"
#include "vorla/core/Product.h"
#include "vorla/wizard/FirmwareUpgrade.h"
#include "vorla/wizard/PickerLayout.h"

namespace
{
const juce::String mappingFilePattern{"*.tesk"};
} // namespace

void ContentComponent::buttonClicked(juce::Button* button)
{
    // Command buttons are matched by address first. Any other button that reaches this listener
    // and is a MappableButton (the panel elements registered in the constructor) selects its
    // control. Other buttons do nothing.
    if (button == &connectBtn)
        doConnect();
    else if (button == &sendBtn)
        doSendData();
    else if (button == &loadBtn)
        doLoadFile();
    else if (button == &saveBtn)
        doSaveFile();
    else if (button == &upgradeBtn)
        doFirmwareUpgrade();
    else if (auto* control = dynamic_cast<MappableButton*>(button))
        selectControl(*control);
}

bool ContentComponent::keyPressed(const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    // Undo and redo keys are consumed here. 'R' is checked without looking at modifiers, so any
    // combination with R resets the map.
    if (undoOrRedo(key))
        return true;
    if (code == 'R' || code == 'r')
        resetCurrentMap();
    else if (code == juce::KeyPress::F1Key)
        showAboutDlg();

    // The window sees every key as well.
    return juce::Component::keyPressed(key);
}

bool ContentComponent::undoOrRedo(const juce::KeyPress& key)
{
    const auto command = juce::ModifierKeys::commandModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;
    auto& undo = Orbek::getInstance()->getUndoManager();

    // Modifiers must match exactly: Ctrl+Alt+Z matches neither undo nor redo and falls through to
    // keyPressed.
    if (key == juce::KeyPress('z', command, 0))
        undo.undo();
    else if (key == juce::KeyPress('z', command | shift, 0) || key == juce::KeyPress('y', command, 0))
        undo.redo();
    else
        return false;

    // The boxes are refreshed from the restored state even when there was nothing to undo or redo.
    showCurrentState();
    return true;
}

void ContentComponent::resetCurrentMap()
{
    auto* orbek = Orbek::getInstance();
    // The reset becomes a single undoable step, kept apart from earlier edits.
    orbek->getUndoManager().beginNewTransaction();
    orbek->getCurrentMap().reset(&orbek->getUndoManager());
    stabilizeControls();
}

void ContentComponent::showAboutDlg() const
{
    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned(new AboutComponent());
    options.dialogTitle = "About Dravin Quib Tesk";
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;
    // Returns at once; the dialog owns the AboutComponent given through setOwned.
    options.launchAsync();
}

void ContentComponent::doFirmwareUpgrade()
{
    vorla::FirmwareUpgrade::runWizardDialogModal(Orbek::getInstance()->getPID(), this, true, true);
}

void ContentComponent::autoPickDevice()
{
    // Keeps a device that is already chosen; it only fills an empty choice.
    if (g_lastSelectedDevice.isEmpty())
        g_lastSelectedDevice = getFirstDevnamByPidRange();
}

void ContentComponent::showModelOf(const juce::String& deviceName)
{
    // A device whose product id is outside the range leaves both the PID and the model box
    // untouched.
    const int pid = vorla::Product::fromDeviceName(deviceName);
    if (!isPidInRange(pid))
        return;

    Orbek::getInstance()->setPID(static_cast<vorla::PID_S>(pid));
    const int model = pid_conv2_isel(pid);
    updPianoImg(model);
    // Model box ids are the index plus one, so model 2 selects id 3.
    serieBox.setSelectedId(model + 1, juce::dontSendNotification);
}

void ContentComponent::doConnect()
{
    autoPickDevice();

    DeviceSelectComponent picker;
    // The picker blocks until it closes. A result above 0 means the user confirmed a device.
    const int result = vorla::runPickerWindow(picker, "Select your device", this);

    applyDeviceChoice(result, picker.getLastSelectedDevice());
}

void ContentComponent::applyDeviceChoice(int dialogResult, const juce::String& chosenDevice)
{
    // A cancelled picker (result 0 or less) keeps the current output; the model box and the
    // connection line are refreshed either way.
    if (dialogResult > 0)
        Orbek::getInstance()->setCurrentOutputDevice(chosenDevice);
    showModelOf(g_lastSelectedDevice);
    lookAtOutputs();
}

void ContentComponent::doSendData()
{
    // With no device chosen, one is picked automatically and its model shown before the send.
    if (g_lastSelectedDevice.isEmpty())
    {
        autoPickDevice();
        showModelOf(g_lastSelectedDevice);
    }

    auto* orbek = Orbek::getInstance();
    orbek->setCurrentOutputDevice(g_lastSelectedDevice);
    const auto result = orbek->sendCurrentMapping();
    // The outputs are looked at again before the outcome is reported, whether or not the send
    // failed.
    lookAtOutputs();
    if (result.failed())
        showMessage("Send Mapping", result.getErrorMessage());
    else
        showSuccess("Send Mapping", "Done!");
}

juce::File ContentComponent::mappingFolder() const
{
    // The folder the user last saved or loaded a map in, while it is there; else the working folder.
    const auto folder = Orbek::getInstance()->getMappingFolder();
    return folder.isDirectory() ? folder : juce::File();
}

void ContentComponent::doLoadFile()
{
    juce::FileChooser chooser("Load Mapping", mappingFolder(), mappingFilePattern, true, false, nullptr);
    // Cancelling the chooser leaves the map untouched.
    if (chooser.browseForFileToOpen())
        loadMappingFrom(chooser.getResult());
}

void ContentComponent::loadMappingFrom(const juce::File& file)
{
    auto* orbek = Orbek::getInstance();
    // The load is one undo step. Even a failed load ends in showCurrentState, and the folder is
    // remembered only on success.
    orbek->getUndoManager().beginNewTransaction();
    const auto result = orbek->openFile(file, &orbek->getUndoManager());
    if (result.failed())
        showMessage("Load Mapping", result.getErrorMessage());
    else
        orbek->rememberMappingFolder(file.getParentDirectory());

    showCurrentState();
}

void ContentComponent::showCurrentState()
{
    const int model = static_cast<int>(Orbek::getInstance()->getPID()) - 141;
    serieBox.setSelectedItemIndex(model, juce::dontSendNotification);
    updPianoImg(model);
    modeBox.showCurrentMode();
    stabilizeControls();
}

void ContentComponent::doSaveFile()
{
    juce::FileChooser chooser("Save Mapping", mappingFolder(), mappingFilePattern, true, false, nullptr);
    // Passing true makes the chooser ask about overwriting the name as typed; cancelling ends the
    // command.
    if (!chooser.browseForFileToSave(true))
        return;

    // The chooser asked about the name as typed; a name that gets ".tesk" is asked about here.
    const auto chosen = chooser.getResult();
    const auto file = withMappingExtension(chosen);
    // Asks only when ".tesk" was added and that file exists. Example: typing "live" while
    // "live.tesk" exists asks here, and Cancel writes nothing.
    if (file != chosen && file.exists() &&
        !juce::AlertWindow::showOkCancelBox(juce::MessageBoxIconType::WarningIcon, "Save Mapping",
                                            file.getFileName() + " already exists. Replace it?", "Replace",
                                            "Cancel", this, nullptr))
        return;
    saveMappingTo(file);
}

juce::File ContentComponent::withMappingExtension(const juce::File& file)
{
    // The match ignores case, so "Set.TESK" is kept as it is, while "set.txt" becomes
    // "set.txt.tesk".
    return file.getFileName().endsWithIgnoreCase(".tesk") ? file
                                                          : file.getSiblingFile(file.getFileName() + ".tesk");
}

void ContentComponent::saveMappingTo(const juce::File& chosen)
{
    // Applies the rule again so callers without a dialog get the same name. A name that already
    // ends in ".tesk" is unchanged.
    const auto file = withMappingExtension(chosen);
    auto* orbek = Orbek::getInstance();
    const auto result = orbek->saveCurrentMapping(file);
    if (result.failed())
        showMessage("Save Mapping", result.getErrorMessage());
    else
        orbek->rememberMappingFolder(file.getParentDirectory());
}
