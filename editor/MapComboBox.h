#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// An attribute box that also keeps the value each item stands for: entry i of the values belongs to
// the item at index i. Boxes whose items carry no value leave the values empty.
class MapComboBox : public juce::ComboBox
{
public:
    MapComboBox() = default;

    juce::Array<int>& get_values() { return values; }

    // The value of the selected item; 0 with nothing selected or no value for it.
    int getMappedValue() const { return values[getSelectedItemIndex()]; }

    // Runs on a click, before the box opens its list.
    std::function<void()> onClick;

    void mouseDown(const juce::MouseEvent& e) override
    {
        if (onClick)
            onClick();
        juce::ComboBox::mouseDown(e);
    }

private:
    juce::Array<int> values;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MapComboBox)
};
