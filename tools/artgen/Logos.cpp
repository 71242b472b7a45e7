#include "Logos.h"
#include "Picture.h"

namespace artgen
{
namespace
{

// Outline of a line of bold text with its glyphs' own proportions, origin at the baseline.
juce::Path textPath(const juce::String& text, float kerning)
{
    const auto font = juce::Font(100.0f, juce::Font::bold).withExtraKerningFactor(kerning);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath(path);
    return path;
}

// Scales a path uniformly so it fits the area, keeping it centred vertically and aligned as asked.
void fitPath(juce::Path& path, juce::Rectangle<float> area, juce::Justification justification)
{
    path.applyTransform(path.getTransformToScaleToFit(area, true, justification));
}

const juce::Colour ink(0xff1e2430);
const juce::Colour accent(0xffd0471c);

} // namespace

juce::Image drawMakerLogo(int width, int height, float scale)
{
    auto image = blankPicture(width, height, scale);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    const auto bounds = juce::Rectangle<float>((float)width, (float)height).reduced(1.0f);

    // Mark: a rounded square holding three key-like bars of rising height.
    const auto mark = bounds.withWidth(bounds.getHeight()).reduced(1.0f);
    g.setColour(ink);
    g.fillRoundedRectangle(mark, mark.getWidth() * 0.2f);
    const float barWidth = mark.getWidth() * 0.16f;
    const float gap = mark.getWidth() * 0.09f;
    const float base = mark.getBottom() - mark.getHeight() * 0.2f;
    const float heights[] = {0.35f, 0.5f, 0.62f};
    float x = mark.getCentreX() - (3.0f * barWidth + 2.0f * gap) * 0.5f;
    for (int i = 0; i < 3; ++i)
    {
        const float h = mark.getHeight() * heights[i];
        g.setColour(i == 2 ? accent : juce::Colours::white);
        g.fillRoundedRectangle(x, base - h, barWidth, h, barWidth * 0.3f);
        x += barWidth + gap;
    }

    // The name, as large as the remaining space allows.
    auto word = textPath("VORLA", 0.04f);
    const auto wordArea =
        bounds.withTrimmedLeft(mark.getWidth() + 7.0f).reduced(0.0f, bounds.getHeight() * 0.12f);
    fitPath(word, wordArea, juce::Justification::centredLeft);
    g.setColour(ink);
    g.fillPath(word);
    return image;
}

juce::Image drawProductLogo(int width, int height, float scale)
{
    auto image = blankPicture(width, height, scale);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    const auto bounds = juce::Rectangle<float>((float)width, (float)height).reduced(2.0f, 3.0f);

    // Both words share one scale so their letters match; the second word takes the accent colour.
    auto first = textPath("DRAVIN", 0.06f);
    auto second = textPath("QUIB", 0.06f);
    const float space = 28.0f;
    second.applyTransform(juce::AffineTransform::translation(first.getBounds().getRight() + space, 0.0f));

    juce::Path both(first);
    both.addPath(second);
    const auto fit = both.getTransformToScaleToFit(bounds, true, juce::Justification::centred);
    first.applyTransform(fit);
    second.applyTransform(fit);

    // Thin rule under the name, the width of the lettering.
    const auto all = first.getBounds().getUnion(second.getBounds());
    g.setColour(ink);
    g.fillPath(first);
    g.setColour(accent);
    g.fillPath(second);
    g.setColour(ink.withAlpha(0.8f));
    g.fillRect(all.getX(), juce::jmin(all.getBottom() + 2.0f, (float)height - 2.0f), all.getWidth(), 1.0f);
    return image;
}

} // namespace artgen
