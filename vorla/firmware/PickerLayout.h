#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorla
{
// The upgrader pickers' layout: the box across the middle, the confirm and cancel buttons in the
// bottom right corner.
void layOutPicker(juce::Component& picker, juce::Component& box, juce::Component& confirmButton,
                  juce::Component& cancelButton);
} // namespace vorla
