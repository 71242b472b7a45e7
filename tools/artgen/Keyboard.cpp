/*
 * Renders the top view of a key bed and maps controller model numbers to key ranges. drawKeyboard
 * walks the range once, drawing each white key between pixel-rounded edges and recording each
 * black key's centre, then paints the white-key gaps, the felt's shadow, the black keys and last
 * the felt strip, each layer over the one before. The anonymous helpers each paint one element
 * into a given rectangle.
 */
#include "Keyboard.h"
#include "Picture.h"

#include <cmath>
#include <vector>

namespace artgen
{
namespace
{

bool isBlack(int note)
{
    // Pitch class with C as 0: the five sharps are 1, 3, 6, 8 and 10.
    switch (note % 12)
    {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10:
        return true;
    default:
        return false;
    }
}

// Black keys do not sit exactly on the white key gap: in the group of two they lean apart,
// in the group of three the outer ones lean outwards. Fraction of a white key width.
float blackKeyOffset(int note)
{
    // Note 8 stays centred on its gap; 1 and 6 move left, 3 and 10 right.
    switch (note % 12)
    {
    case 1:
        return -0.10f;
    case 3:
        return 0.10f;
    case 6:
        return -0.12f;
    case 10:
        return 0.12f;
    default:
        return 0.0f;
    }
}

// A dark vertical gradient, then a one-pixel lighter line along the top edge.
void drawFelt(juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setGradientFill(juce::ColourGradient::vertical(juce::Colour(0xff3a1c1e), area.getY(),
                                                     juce::Colour(0xff160b0c), area.getBottom()));
    g.fillRect(area);
    g.setColour(juce::Colour(0xff5a3033).withAlpha(0.6f));
    g.fillRect(area.withHeight(1.0f));
}

void drawWhiteKey(juce::Graphics& g, juce::Rectangle<float> key)
{
    const float top = key.getY();
    const float bottom = key.getBottom();
    juce::ColourGradient body(juce::Colour(0xffd9d9d6), 0.0f, top, juce::Colour(0xffe9e9e6), 0.0f, bottom,
                              false);
    body.addColour(0.10, juce::Colour(0xfff7f7f4));
    body.addColour(0.80, juce::Colour(0xffffffff));
    g.setGradientFill(body);
    g.fillRect(key);

    // Front lip of the key, a little darker than its top.
    const auto lip = key.withTop(bottom - 5.0f);
    // The lip is the bottom 5 pixels; the left highlight below stops 5 pixels short so it does not
    // cross it.
    g.setGradientFill(juce::ColourGradient::vertical(juce::Colour(0xffe4e4e0), lip.getY(),
                                                     juce::Colour(0xffb8b8b4), lip.getBottom()));
    g.fillRect(lip);
    g.setColour(juce::Colour(0xff9a9a96));
    g.fillRect(lip.withHeight(1.0f));

    // Soft light from the left, shade on the right.
    g.setColour(juce::Colours::white.withAlpha(0.7f));
    g.fillRect(key.getX() + 1.0f, top, 1.0f, key.getHeight() - 5.0f);
    g.setColour(juce::Colours::black.withAlpha(0.06f));
    g.fillRect(key.getRight() - 2.0f, top, 1.0f, key.getHeight());
}

void drawBlackKey(juce::Graphics& g, juce::Rectangle<float> key)
{
    // Shadow on the white keys, to the right and below.
    g.setColour(juce::Colours::black.withAlpha(0.18f));
    // A negative trim lengthens the rectangle, so each shadow reaches 3 or 5 pixels below the key
    // as well as to its right.
    g.fillRoundedRectangle(key.translated(1.5f, 0.0f).withTrimmedBottom(-3.0f), 2.0f);
    g.setColour(juce::Colours::black.withAlpha(0.10f));
    g.fillRoundedRectangle(key.translated(2.5f, 0.0f).withTrimmedBottom(-5.0f), 2.5f);

    g.setColour(juce::Colour(0xff0c0c0d));
    g.fillRoundedRectangle(key, 1.5f);

    // Top surface: inset from the sides, ending before the sloped front.
    const float slope = juce::jmax(6.0f, key.getHeight() * 0.09f);
    const float inset = juce::jmax(1.0f, key.getWidth() * 0.14f);
    const auto surface = key.withTrimmedLeft(inset).withTrimmedRight(inset).withTrimmedBottom(slope);
    juce::ColourGradient top(juce::Colour(0xff1a1a1c), surface.getX(), 0.0f, juce::Colour(0xff2a2a2d),
                             surface.getRight(), 0.0f, false);
    top.addColour(0.35, juce::Colour(0xff3c3c40));
    g.setGradientFill(top);
    g.fillRect(surface);

    // Highlight along the length of the key.
    const float shineX = surface.getX() + surface.getWidth() * 0.28f;
    g.setGradientFill(juce::ColourGradient::vertical(juce::Colours::white.withAlpha(0.05f), surface.getY(),
                                                     juce::Colours::white.withAlpha(0.30f),
                                                     surface.getBottom()));
    g.fillRect(shineX, surface.getY(), juce::jmax(1.0f, surface.getWidth() * 0.22f), surface.getHeight());

    // Sloped front end catches the light.
    const auto front = key.withTop(surface.getBottom()).reduced(inset * 0.5f, 0.0f).withTrimmedBottom(1.0f);
    g.setGradientFill(juce::ColourGradient::vertical(juce::Colour(0xff55555a), front.getY(),
                                                     juce::Colour(0xff222224), front.getBottom()));
    g.fillRect(front);
}

} // namespace

KeyRange keyRangeForModel(int modelNumber)
{
    // Models 4, 5, 6 and 8 get 37, 49, 61 and 88 keys; any other number, 3 included, gets 25 keys
    // from note 48.
    switch (modelNumber)
    {
    case 4:
        return {36, 37};
    case 5:
        return {36, 49};
    case 6:
        return {36, 61};
    case 8:
        return {21, 88};
    default:
        return {48, 25};
    }
}

juce::Image drawKeyboard(KeyRange range, int width, int height, float scale)
{
    // Coordinates below are in logical pixels; the scale transform applies them unchanged at any
    // resolution.
    auto image = blankPicture(width, height, scale);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));

    // 4.5% of the height with a 4-pixel floor: 174 gives about 7.8.
    const float feltHeight = juce::jmax(4.0f, (float)height * 0.045f);
    const float keyTop = feltHeight;
    const float whiteBottom = (float)height;
    const float blackBottom = (float)height * 0.62f;

    int whiteCount = 0;
    for (int i = 0; i < range.keyCount; ++i)
        if (!isBlack(range.lowestNote + i))
            ++whiteCount;

    // Key edges on whole pixels so the gaps between keys stay crisp.
    auto edge = [&](int index) { return std::round((float)index * (float)width / (float)whiteCount); };
    const float whiteWidth = (float)width / (float)whiteCount;

    g.fillAll(juce::Colour(0xff2a2a2a));

    std::vector<float> blackCentres;
    int whiteIndex = 0;
    for (int i = 0; i < range.keyCount; ++i)
    {
        const int note = range.lowestNote + i;
        if (isBlack(note))
        {
            // The edge left of the next white key, shifted by the offset: note 49 with one white
            // key before it gives 45 − 0.10 × 45 = 40.5.
            blackCentres.push_back(edge(whiteIndex) + blackKeyOffset(note) * whiteWidth);
            continue;
        }
        const float left = edge(whiteIndex);
        const float right = edge(whiteIndex + 1);
        drawWhiteKey(g, {left, keyTop, right - left, whiteBottom - keyTop});
        ++whiteIndex;
    }

    // Gaps between white keys.
    for (int i = 1; i < whiteCount; ++i)
    {
        const float x = edge(i);
        g.setColour(juce::Colour(0xff3c3c3c));
        g.fillRect(x - 0.5f, keyTop, 1.0f, whiteBottom - keyTop);
    }
    g.setColour(juce::Colour(0xff3c3c3c));
    g.fillRect(0.0f, keyTop, 1.0f, whiteBottom - keyTop);
    g.fillRect((float)width - 1.0f, keyTop, 1.0f, whiteBottom - keyTop);

    // Shadow of the felt strip falling on the keys.
    g.setGradientFill(juce::ColourGradient::vertical(juce::Colours::black.withAlpha(0.30f), keyTop,
                                                     juce::Colours::transparentBlack, keyTop + 8.0f));
    g.fillRect(0.0f, keyTop, (float)width, 8.0f);

    // At 45 per white key a black key is 26.1 wide.
    const float blackWidth = whiteWidth * 0.58f;
    for (float centre : blackCentres)
        drawBlackKey(g, {centre - blackWidth * 0.5f, keyTop - 1.0f, blackWidth, blackBottom - keyTop + 1.0f});

    // Painted last so it covers the black keys' top row.
    drawFelt(g, {0.0f, 0.0f, (float)width, feltHeight});
    return image;
}

} // namespace artgen
