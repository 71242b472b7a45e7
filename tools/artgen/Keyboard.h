#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artgen
{

// The keys of one controller model: lowest MIDI note and number of keys.
struct KeyRange
{
    int lowestNote = 48;
    int keyCount = 25;
};

// Key range of a model by its model number (3, 4, 5, 6 or 8).
KeyRange keyRangeForModel(int modelNumber);

// Top view of a key bed filling the whole picture: felt strip, white keys and black keys.
// `scale` device pixels per pixel: 2 gives the same picture at twice the resolution.
juce::Image drawKeyboard(KeyRange range, int width, int height, float scale = 1.0f);

} // namespace artgen
