#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artgen
{

// Maker's logo: a small mark and the word "VORLA", on a transparent background.
juce::Image drawMakerLogo(int width, int height, float scale = 1.0f);

// Product logo: "DRAVIN QUIB", on a transparent background.
juce::Image drawProductLogo(int width, int height, float scale = 1.0f);

} // namespace artgen
