// Draws the program's embedded pictures and its icon and writes them as PNG files into the given
// folder.

#include "AppIcon.h"
#include "Keyboard.h"
#include "Knob.h"
#include "Logos.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{

bool writePng(const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    if (!out.openedOk() || !png.writeImageToStream(image, out))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return false;
    }
    std::cout << file.getFileName() << " " << image.getWidth() << " x " << image.getHeight() << "\n";
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: tesk_artgen <output folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    if (!folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    // Every picture the program shows is also made at twice the resolution ("_2x"), for screens
    // that show two device pixels per pixel.
    // The maker's logo is shown at half its size, 87 x 25; made at twice that for dense screens.
    bool ok = writePng(artgen::drawMakerLogo(175, 51), folder.getChildFile("VorlaLogo.png"));
    ok = writePng(artgen::drawMakerLogo(87, 25, 2.0f), folder.getChildFile("VorlaLogo_2x.png")) && ok;
    for (const float scale : {1.0f, 2.0f})
    {
        const juce::String suffix = scale == 1.0f ? ".png" : "_2x.png";
        ok = writePng(artgen::drawProductLogo(289, 37, scale), folder.getChildFile("prod" + suffix)) && ok;

        for (int model : {3, 4, 5, 6, 8})
        {
            const auto image = artgen::drawKeyboard(artgen::keyRangeForModel(model), 675, 174, scale);
            ok = writePng(image, folder.getChildFile("kbd" + juce::String(model) + suffix)) && ok;
        }

        // One knob picture, stored as its upper and lower half.
        const auto knob = artgen::drawKnob(76, 77, scale);
        const int upperRows = juce::roundToInt(39 * scale);
        ok = writePng(artgen::rowsOf(knob, 0, upperRows), folder.getChildFile("knoNor" + suffix)) && ok;
        ok = writePng(artgen::rowsOf(knob, upperRows, knob.getHeight() - upperRows),
                      folder.getChildFile("monNor" + suffix)) &&
             ok;
    }

    ok = writePng(artgen::drawAppIcon(256), folder.getChildFile("icon.png")) && ok;

    return ok ? 0 : 1;
}
