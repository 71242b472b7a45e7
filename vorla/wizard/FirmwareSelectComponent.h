#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorla
{
// The upgrader's version picker: a box of the versions of a firmware list ("name v version"),
// "Load" and "Cancel". "Load" ends the enclosing dialog with 1; "Cancel" closes it (result 0).
class FirmwareSelectComponent : public juce::Component,
                                public juce::Button::Listener,
                                public juce::ComboBox::Listener
{
public:
    explicit FirmwareSelectComponent(const juce::ValueTree& firmwareList);
    ~FirmwareSelectComponent() override = default;

    // The address of the chosen version's file on the firmware server; empty with nothing chosen.
    juce::URL getDownloadUrl() const;
    // The chosen version's "sha256" attribute; empty when it has none or nothing is chosen.
    juce::String getExpectedSha256() const;
    // The chosen entry as the version box shows it, e.g. "Dravin 5 Quib v1.4".
    juce::String getChosenVersion() const { return versionBox.getText(); }

    void paint(juce::Graphics&) override {}
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox*) override {}

private:
    juce::ValueTree chosenEntry() const;

    juce::ComboBox versionBox;
    juce::TextButton cancelButton{"Cancel"};
    juce::TextButton loadButton{"Load"};
    juce::ValueTree firmwares;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FirmwareSelectComponent)
};
} // namespace vorla
