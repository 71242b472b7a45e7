#pragma once

#include "vorla/core/Product.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorla
{
// The upgrader's port picker: a box of the MIDI input ports with the first one selected, "Select"
// and "Cancel". "Select" ends the enclosing dialog with 1; "Cancel" closes it (result 0) after a
// short delay. Separate from the editor's output picker.
class DeviceSelectComponent : public juce::Component,
                              public juce::Button::Listener,
                              public juce::ComboBox::Listener
{
public:
    DeviceSelectComponent();
    ~DeviceSelectComponent() override = default;

    const juce::String& getLastSelectedDevice() const { return lastSelectedDevice; }
    Product getSelectedProduct() const { return Product::fromDeviceName(lastSelectedDevice); }

    void paint(juce::Graphics&) override {}
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;

private:
    juce::String lastSelectedDevice;
    juce::ComboBox portBox;
    juce::TextButton cancelButton{"Cancel"};
    juce::TextButton selectButton{"Select"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DeviceSelectComponent)
};
} // namespace vorla
