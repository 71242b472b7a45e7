/*
 * Paints a square icon: a gradient rounded tile with a dark outline, a key bed picture from
 * drawKeyboard along its lower part, and a knob picture from drawKnob centred in the tile space
 * above the keys.
 */
#include "AppIcon.h"

#include "Keyboard.h"
#include "Knob.h"

namespace artgen
{

juce::Image drawAppIcon(int size)
{
    juce::Image image(juce::Image::ARGB, size, size, true);
    juce::Graphics g(image);

    const auto s = (float)size;
    const auto tile = juce::Rectangle<float>(s, s).reduced(s * 0.04f);
    const float corner = s * 0.18f;

    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff3a3a40), tile.getTopLeft(),
                                           juce::Colour(0xff0e0e10), tile.getBottomRight(), false));
    g.fillRoundedRectangle(tile, corner);
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    // The outline grows with the size but never drops below one pixel: 256 gives 2.
    g.drawRoundedRectangle(tile.reduced(0.5f), corner, juce::jmax(1.0f, s / 128.0f));

    // Key bed along the bottom, as wide as the tile allows.
    const auto keys = tile.reduced(s * 0.08f).removeFromBottom(s * 0.34f).toNearestInt();
    // Model 3 falls to the default range, 25 keys from note 48.
    g.drawImageAt(drawKeyboard(keyRangeForModel(3), keys.getWidth(), keys.getHeight()), keys.getX(),
                  keys.getY());

    // The knob, centred in the space above it.
    const int knobSize = juce::roundToInt(s * 0.46f);
    const auto knobArea = tile.withBottom((float)keys.getY()).toNearestInt();
    // At size 256 the knob is 118 pixels square.
    g.drawImageAt(drawKnob(knobSize, knobSize), knobArea.getCentreX() - knobSize / 2,
                  knobArea.getCentreY() - knobSize / 2);
    return image;
}

} // namespace artgen
