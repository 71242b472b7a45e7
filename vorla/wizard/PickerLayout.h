#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorla
{
// The upgrader pickers' layout: the box across the middle, the confirm and cancel buttons in the
// bottom right corner.
void layOutPicker(juce::Component& picker, juce::Component& box, juce::Component& confirmButton,
                  juce::Component& cancelButton);

// Shows a picker (not owned) in a modal dialog window with the system's title bar, as large as the
// picker, centred on `centreAround`; Escape and the close box close it. Returns the dialog's
// result: what the picker gave to exitModalState, 0 when closed. The window is deleted once it
// is dismissed.
int runPickerWindow(juce::Component& picker, const juce::String& title, juce::Component* centreAround);
} // namespace vorla
