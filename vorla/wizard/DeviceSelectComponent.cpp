#include "vorla/wizard/DeviceSelectComponent.h"

#include "vorla/firmware/DeviceHelpers.h"
#include "vorla/wizard/PickerLayout.h"
#include "vorla/wizard/UpgradeDialogs.h"

namespace vorla
{
namespace
{
// The cancel button closes the picker's dialog this long after the click.
constexpr int cancelDelayMs = 300;
} // namespace

DeviceSelectComponent::DeviceSelectComponent() : juce::Component("DeviceSelectComponent")
{
    addAndMakeVisible(selectButton);
    addAndMakeVisible(cancelButton);
    portBox.setTitle("MIDI port");
    addAndMakeVisible(portBox);

    portBox.addItemList(DeviceHelpers::getDeviceNames(false), 1);
    portBox.setSelectedItemIndex(0, juce::dontSendNotification);
    lastSelectedDevice = portBox.getText();

    selectButton.addListener(this);
    cancelButton.addListener(this);
    portBox.addListener(this);
    setSize(300, 200);
}

void DeviceSelectComponent::resized()
{
    layOutPicker(*this, portBox, selectButton, cancelButton);
}

void DeviceSelectComponent::comboBoxChanged(juce::ComboBox*)
{
    lastSelectedDevice = portBox.getText();
}

void DeviceSelectComponent::buttonClicked(juce::Button* button)
{
    auto* dialog = findParentComponentOfClass<juce::DialogWindow>();
    if (button == &cancelButton)
    {
        if (dialog != nullptr)
        {
            // Escape, the close box or "Select" during the delay may dismiss (and delete) the
            // dialog while the loop runs.
            const juce::Component::SafePointer<juce::DialogWindow> stillOpen(dialog);
            UpgradeDialogs::current().pause(cancelDelayMs, [&stillOpen] { return stillOpen == nullptr; });
            if (stillOpen != nullptr)
                stillOpen->closeButtonPressed();
        }
        return;
    }

    if (button == &selectButton && DeviceHelpers::validDeviceName(portBox.getText(), false) &&
        dialog != nullptr)
        dialog->exitModalState(1);
}
} // namespace vorla
