#pragma once

#include "model/CtMode.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Lists the control modes the editor offers, "1) Nuendo (MCP)" to "4) Samplitude (MCP)", with the
// device manager's current mode selected when it is one of them.
class CtModeComboBox : public juce::ComboBox
{
public:
    CtModeComboBox();

    // The mode of the selected item; the current mode while nothing is selected.
    CtMode getSelectedMode() const;

    // Selects the device manager's current mode, or nothing when it is not offered; tells no one.
    void showCurrentMode();

    static constexpr int numOfferedModes = 4;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CtModeComboBox)
};
