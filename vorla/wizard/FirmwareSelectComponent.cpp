/*
 * Lets the user choose one version from a firmware list and reports it as a download address and
 * an expected checksum. The constructor fills the box from the list's children. Item ids start at
 * 1, so box index i is child i, which chosenEntry relies on. Each getter reads the current
 * selection.
 */
#include "vorla/wizard/FirmwareSelectComponent.h"

#include "vorla/core/FirmwareList.h"
#include "vorla/core/FirmwareServer.h"
#include "vorla/firmware/DeviceHelpers.h"
#include "vorla/wizard/PickerLayout.h"

namespace vorla
{
FirmwareSelectComponent::FirmwareSelectComponent(const juce::ValueTree& firmwareList)
    : juce::Component("DeviceSelectComponent"), firmwares(firmwareList.createCopy())
{
    addAndMakeVisible(loadButton);
    addAndMakeVisible(cancelButton);
    versionBox.setTitle("Firmware version");
    addAndMakeVisible(versionBox);

    for (int i = 0; i < firmwares.getNumChildren(); ++i)
    {
        const auto entry = firmwares.getChild(i);
        // Id i + 1 because a ComboBox reserves id 0 for no selection.
        versionBox.addItem(
            entry[FirmwareList::name].toString() + " v" + entry[FirmwareList::version].toString(), i + 1);
    }
    // With an empty list nothing gets selected, and the getters return empty values.
    versionBox.setSelectedItemIndex(0, juce::sendNotificationAsync);

    loadButton.addListener(this);
    cancelButton.addListener(this);
    versionBox.addListener(this);
    setSize(300, 200);
}

juce::ValueTree FirmwareSelectComponent::chosenEntry() const
{
    const int index = versionBox.getSelectedItemIndex();
    // Index -1 means nothing is chosen; it gives an invalid tree.
    if (index < 0 || index >= firmwares.getNumChildren())
        return {};
    return firmwares.getChild(index);
}

juce::URL FirmwareSelectComponent::getDownloadUrl() const
{
    const auto entry = chosenEntry();
    if (!entry.isValid())
        return {};
    // The entry's fw attribute is appended to the server's base address.
    return juce::URL(FirmwareServer::getBaseAddress().toString(false) + entry[FirmwareList::fw].toString());
}

juce::String FirmwareSelectComponent::getExpectedSha256() const
{
    // An invalid tree reads as an empty var, giving an empty string.
    return chosenEntry()[FirmwareList::sha256].toString();
}

void FirmwareSelectComponent::resized()
{
    layOutPicker(*this, versionBox, loadButton, cancelButton);
}

void FirmwareSelectComponent::buttonClicked(juce::Button* button)
{
    auto* dialog = findParentComponentOfClass<juce::DialogWindow>();
    // Outside a DialogWindow the buttons do nothing.
    if (dialog == nullptr)
        return;
    if (button == &cancelButton)
        dialog->closeButtonPressed();
    else if (button == &loadButton && DeviceHelpers::validDeviceName(versionBox.getText(), false))
        dialog->exitModalState(1);
}
} // namespace vorla
