#include "Knob.h"
#include "Picture.h"

#include <cmath>

namespace artgen
{

juce::Image drawKnob(int width, int height, float scale)
{
    auto image = blankPicture(width, height, scale);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));

    const auto centre = juce::Point<float>((float)width, (float)height) * 0.5f;
    const float outer = (float)juce::jmin(width, height) * 0.5f - 0.5f;
    auto circle = [&](float radius)
    { return juce::Rectangle<float>(radius * 2.0f, radius * 2.0f).withCentre(centre); };

    // Faint contact shadow just inside the picture edge.
    g.setColour(juce::Colours::black.withAlpha(0.25f));
    g.fillEllipse(circle(outer));

    // Skirt: dark ring lit from the top left.
    const float skirt = outer - 1.0f;
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff5a5a5e), centre.x - skirt, centre.y - skirt,
                                           juce::Colour(0xff121214), centre.x + skirt, centre.y + skirt,
                                           false));
    g.fillEllipse(circle(skirt));

    // Grip ridges around the skirt.
    const float capRadius = skirt * 0.74f;
    const int ridges = 36;
    for (int i = 0; i < ridges; ++i)
    {
        const float angle = juce::MathConstants<float>::twoPi * (float)i / (float)ridges;
        const auto dir = juce::Point<float>(std::sin(angle), -std::cos(angle));
        // Ridges facing the light are bright, the others dark.
        const float light = 0.5f + 0.5f * (-dir.x - dir.y) * 0.7071f;
        g.setColour(
            juce::Colour(0xff000000).interpolatedWith(juce::Colour(0xff9a9aa0), light).withAlpha(0.55f));
        g.drawLine({centre + dir * (capRadius + 1.5f), centre + dir * (skirt - 1.0f)}, 1.0f);
    }
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.drawEllipse(circle(skirt - 0.5f), 1.0f);

    // Cap: step down from the skirt, then a domed top with a highlight at the upper left.
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.fillEllipse(circle(capRadius + 1.5f).translated(0.7f, 1.2f));
    juce::ColourGradient cap(juce::Colour(0xff7a7a80), centre.x - capRadius * 0.45f,
                             centre.y - capRadius * 0.55f, juce::Colour(0xff151517),
                             centre.x + capRadius * 0.6f, centre.y + capRadius * 0.9f, true);
    cap.addColour(0.45, juce::Colour(0xff38383c));
    g.setGradientFill(cap);
    g.fillEllipse(circle(capRadius));

    // Soft reflection on the upper left of the dome.
    const auto spot = circle(capRadius * 0.55f).translated(-capRadius * 0.28f, -capRadius * 0.36f);
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.22f), spot.getCentre(),
                                           juce::Colours::white.withAlpha(0.0f),
                                           spot.getCentre().translated(spot.getWidth() * 0.5f, 0.0f), true));
    g.fillEllipse(spot);

    g.setGradientFill(juce::ColourGradient::vertical(juce::Colours::white.withAlpha(0.35f),
                                                     centre.y - capRadius,
                                                     juce::Colours::white.withAlpha(0.0f), centre.y));
    g.drawEllipse(circle(capRadius - 0.5f), 1.0f);

    // Pointer: a light line from near the centre towards the top of the cap.
    const float pointerTop = centre.y - capRadius + 2.5f;
    const float pointerBottom = centre.y - capRadius * 0.22f;
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.drawLine(centre.x + 0.6f, pointerTop + 0.8f, centre.x + 0.6f, pointerBottom + 0.8f, 3.4f);
    g.setColour(juce::Colour(0xfff4f4ee));
    juce::Path pointer;
    pointer.addRoundedRectangle(centre.x - 1.5f, pointerTop, 3.0f, pointerBottom - pointerTop, 1.5f);
    g.fillPath(pointer);

    return image;
}

juce::Image rowsOf(const juce::Image& image, int firstRow, int rowCount)
{
    return image.getClippedImage({0, firstRow, image.getWidth(), rowCount}).createCopy();
}

} // namespace artgen
