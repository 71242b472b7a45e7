#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorla
{
// The model picker for a device already in firmware upgrade mode, whose port name no longer tells
// its model: a line saying so, a box of the five Dravin Quib models, "Select" and "Cancel".
// "Select" ends the enclosing dialog with 1; "Cancel" closes it (result 0).
class ModelSelectComponent : public juce::Component, public juce::Button::Listener
{
public:
    // `preselectedPid` is selected when it is one of the five models, else the first model is.
    explicit ModelSelectComponent(int preselectedPid);
    ~ModelSelectComponent() override = default;

    // The product id of the selected model.
    int getSelectedProductId() const { return modelBox.getSelectedId(); }

    void paint(juce::Graphics&) override {}
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    static const juce::String explanation;

private:
    juce::Label explanationLabel;
    juce::ComboBox modelBox;
    juce::TextButton cancelButton{"Cancel"};
    juce::TextButton selectButton{"Select"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ModelSelectComponent)
};
} // namespace vorla
