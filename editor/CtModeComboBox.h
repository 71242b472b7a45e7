#pragma once

#include "model/CtMode.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Lists the eleven control modes, "1) Nuendo (MCP)" to "11) Bitwig (MCP)", with the device
// manager's current mode selected.
class CtModeComboBox : public juce::ComboBox
{
public:
    CtModeComboBox();

    // The mode of the selected item; the current mode while nothing is selected.
    CtMode getSelectedMode() const;

    // Selects the device manager's current mode, or nothing when it is not offered; tells no one.
    void showCurrentMode();

    static constexpr int numOfferedModes = 11;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CtModeComboBox)
};
