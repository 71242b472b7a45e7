#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artgen
{

// A transparent picture of `width` x `height` pixels at `scale` device pixels per pixel; drawing on
// it through a transform of `scale` gives the same picture at any resolution.
inline juce::Image blankPicture(int width, int height, float scale)
{
    return juce::Image(juce::Image::ARGB, juce::roundToInt((float)width * scale),
                       juce::roundToInt((float)height * scale), true);
}

} // namespace artgen
