/*
 * Places a picker's 24-pixel box just above its vertical middle, 8 pixels in from each side, and
 * right-aligns cancel, then confirm, 100 pixels each, in a bottom strip raised and shifted 10
 * pixels.
 */
#include "vorla/firmware/PickerLayout.h"

namespace vorla
{
void layOutPicker(juce::Component& picker, juce::Component& box, juce::Component& confirmButton,
                  juce::Component& cancelButton)
{
    box.setBounds(8, picker.getHeight() / 2 - 24, picker.getWidth() - 16, 24);

    auto strip = picker.getLocalBounds().removeFromBottom(30).translated(-10, -10);
    cancelButton.setBounds(strip.removeFromRight(100));
    confirmButton.setBounds(strip.removeFromRight(100));
}
} // namespace vorla
