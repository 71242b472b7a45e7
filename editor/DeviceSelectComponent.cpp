/*
 * Builds the device picker from the valid MIDI outputs, preselecting the name remembered in
 * g_lastSelectedDevice. The button handler finds the enclosing DialogWindow. Cancel closes it, and
 * Connect stores the box's text in both the member and the global before ending with 1 for a valid
 * name.
 */
#include "editor/DeviceSelectComponent.h"

#include "vorla/wizard/PickerLayout.h"

#include "editor/DeviceSelectHelper.h"

DeviceSelectComponent::DeviceSelectComponent() : juce::Component("DeviceSelectComponent")
{
    connectButton.setButtonText("Connect");
    connectButton.setTitle("Connect");
    addAndMakeVisible(connectButton);
    cancelButton.setButtonText("Cancel");
    cancelButton.setTitle("Cancel");
    addAndMakeVisible(cancelButton);
    deviceBox.setTitle("MIDI output");
    addAndMakeVisible(deviceBox);

    // Item ids start at 1.
    deviceBox.addItemList(DeviceSelectHelper::getDeviceNames(), 1);

    lastSelectedDevice = g_lastSelectedDevice;
    // A remembered name not in the list falls back to index 0, the first item.
    deviceBox.setSelectedItemIndex(getIndexByDeviceName(g_lastSelectedDevice), juce::dontSendNotification);

    connectButton.addListener(this);
    cancelButton.addListener(this);
    deviceBox.addListener(this);

    setSize(300, 200);
}

int DeviceSelectComponent::getIndexByDeviceName(const juce::String& name) const
{
    for (int i = 0; i < deviceBox.getNumItems(); ++i)
        if (deviceBox.getItemText(i) == name)
            return i;
    return 0;
}

void DeviceSelectComponent::resized()
{
    vorla::layOutPicker(*this, deviceBox, connectButton, cancelButton);
}

void DeviceSelectComponent::buttonClicked(juce::Button* button)
{
    // Without an enclosing dialog, the buttons close nothing; Connect still remembers the name.
    auto* dialog = findParentComponentOfClass<juce::DialogWindow>();

    if (button == &cancelButton)
    {
        if (dialog != nullptr)
            dialog->closeButtonPressed();
        return;
    }

    if (button == &connectButton)
    {
        const auto name = deviceBox.getText();
        lastSelectedDevice = name;
        // The name is remembered even when it fails validation and the dialog stays open.
        g_lastSelectedDevice = name;
        if (dialog != nullptr && DeviceSelectHelper::validDeviceName(name))
            dialog->exitModalState(1);
    }
}
