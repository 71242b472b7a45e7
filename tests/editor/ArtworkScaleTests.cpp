// The artwork on a screen with two device pixels per pixel (a desktop scale of 2): each picture of
// the panel shows the artwork drawn at twice the resolution, pixel for pixel, and not the normal
// picture stretched; at one device pixel per pixel it shows the normal picture unchanged.
#include "tests/editor/EditorFixture.h"
#include "tools/artgen/Keyboard.h"
#include "tools/artgen/Knob.h"

#include <cstdlib>

using ArtworkScale = EditorTest;

namespace
{
// The mean difference per colour channel between two pictures of the same size, 0 to 255.
double meanDifference(const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData pa(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb(b, juce::Image::BitmapData::readOnly);
    double sum = 0.0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto ca = pa.getPixelColour(x, y);
            const auto cb = pb.getPixelColour(x, y);
            sum += std::abs(ca.getRed() - cb.getRed()) + std::abs(ca.getGreen() - cb.getGreen()) +
                   std::abs(ca.getBlue() - cb.getBlue()) + std::abs(ca.getAlpha() - cb.getAlpha());
        }
    return sum / (4.0 * a.getWidth() * a.getHeight());
}

juce::Image snapshot(juce::Component& picture, float scale)
{
    return picture.createComponentSnapshot(picture.getLocalBounds(), true, scale);
}

// A picture drawn into the whole of a picture component at `scale` device pixels per pixel, as the
// component places it (the knob's lower half is a row shorter than its picture).
juce::Image placed(const juce::Image& image, const ArtworkComponent& picture, float scale)
{
    juce::Image canvas(juce::Image::ARGB, juce::roundToInt((float)picture.getWidth() * scale),
                       juce::roundToInt((float)picture.getHeight() * scale), true);
    juce::Graphics g(canvas);
    g.drawImage(image, canvas.getBounds().toFloat(), picture.getImagePlacement());
    return canvas;
}
} // namespace

TEST_F(ArtworkScale, thePanelShowsTheArtworkMadeAtTwiceTheResolution)
{
    makeEditor();
    const auto knob1x = artgen::drawKnob(76, 77);
    const auto knob2x = artgen::drawKnob(76, 77, 2.0f);

    // The panel's pictures in their order: keyboard, knob's upper half, knob's lower half.
    std::vector<ArtworkComponent*> pictures;
    for (auto* child : panel().getChildren())
        if (auto* picture = dynamic_cast<ArtworkComponent*>(child))
            pictures.push_back(picture);
    ASSERT_EQ(pictures.size(), 3u);

    struct Case
    {
        const char* what;
        juce::Image normal, doubled;
    };
    const Case cases[] = {
        {"keyboard", artgen::drawKeyboard(artgen::keyRangeForModel(3), 675, 174),
         artgen::drawKeyboard(artgen::keyRangeForModel(3), 675, 174, 2.0f)},
        {"knob, upper half", artgen::rowsOf(knob1x, 0, 39), artgen::rowsOf(knob2x, 0, 78)},
        {"knob, lower half", artgen::rowsOf(knob1x, 39, 38), artgen::rowsOf(knob2x, 78, 76)},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        auto& picture = *pictures[i];

        EXPECT_LT(meanDifference(snapshot(picture, 1.0f), placed(c.normal, picture, 1.0f)), 0.05) << c.what;

        const auto atTwo = snapshot(picture, 2.0f);
        const auto sharp = meanDifference(atTwo, placed(c.doubled, picture, 2.0f));
        EXPECT_LT(sharp, 0.05) << c.what;
        // The normal picture stretched is measurably further off: the comparison tells them apart.
        EXPECT_GT(meanDifference(atTwo, placed(c.normal, picture, 2.0f)), 20 * sharp + 0.5) << c.what;
    }
}

TEST_F(ArtworkScale, everyModelsKeyboardComesAtTwiceTheResolution)
{
    makeEditor();
    auto& picture = panel().getKeyboardPicture();
    for (const int model : {3, 4, 5, 6, 8})
    {
        ed().updPianoImg(model == 8 ? 4 : model - 3);
        const auto doubled = artgen::drawKeyboard(artgen::keyRangeForModel(model), 675, 174, 2.0f);
        EXPECT_LT(meanDifference(snapshot(picture, 2.0f), doubled), 0.05) << "model " << model;
    }
}
