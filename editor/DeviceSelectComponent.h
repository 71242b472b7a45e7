#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The content of the modal "Select your device" dialog: a box of the maker's MIDI outputs with the
// remembered one preselected, "Connect" and "Cancel". "Connect" remembers the chosen name and ends
// the dialog with 1 when the name is valid; "Cancel" closes it with 0.
class DeviceSelectComponent : public juce::Component,
                              public juce::Button::Listener,
                              public juce::ComboBox::Listener
{
public:
    DeviceSelectComponent();
    ~DeviceSelectComponent() override = default;

    juce::String getLastSelectedDevice() const { return lastSelectedDevice; }

    // Index of the first item whose text is exactly the name; 0 when there is none.
    int getIndexByDeviceName(const juce::String& name) const;

    void paint(juce::Graphics&) override {}
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox*) override {}

private:
    juce::String lastSelectedDevice;
    juce::ComboBox deviceBox;
    juce::TextButton cancelButton;
    juce::TextButton connectButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DeviceSelectComponent)
};
