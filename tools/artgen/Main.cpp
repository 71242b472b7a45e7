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

    bool ok = writePng(artgen::drawMakerLogo(175, 51), folder.getChildFile("VorlaLogo.png"));
    ok = writePng(artgen::drawProductLogo(289, 37), folder.getChildFile("prod.png")) && ok;

    for (int model : {3, 4, 5, 6, 8})
    {
        const auto image = artgen::drawKeyboard(artgen::keyRangeForModel(model), 675, 174);
        ok = writePng(image, folder.getChildFile("kbd" + juce::String(model) + ".png")) && ok;
    }

    // One knob picture, stored as its upper and lower half.
    const auto knob = artgen::drawKnob(76, 77);
    ok = writePng(artgen::rowsOf(knob, 0, 39), folder.getChildFile("knoNor.png")) && ok;
    ok = writePng(artgen::rowsOf(knob, 39, 38), folder.getChildFile("monNor.png")) && ok;

    ok = writePng(artgen::drawAppIcon(256), folder.getChildFile("icon.png")) && ok;

    return ok ? 0 : 1;
}
