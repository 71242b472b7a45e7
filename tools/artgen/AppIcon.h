#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artgen
{
// The program's icon: the knob above a two-octave key bed on a dark rounded tile, square.
juce::Image drawAppIcon(int size);
} // namespace artgen
