#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artgen
{

// A round knob seen from above, pointer straight up, transparent outside the skirt.
juce::Image drawKnob(int width, int height, float scale = 1.0f);

// Copy of the rows [firstRow, firstRow + rowCount) of an image.
juce::Image rowsOf(const juce::Image& image, int firstRow, int rowCount);

} // namespace artgen
