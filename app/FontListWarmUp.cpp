#include "app/FontListWarmUp.h"

#include <juce_graphics/juce_graphics.h>

FontListWarmUp::~FontListWarmUp()
{
    finish();
}

void FontListWarmUp::start()
{
    // Past JUCE's look-and-feel, which the message thread may be creating meanwhile: the default
    // typeface alone builds the list.
    worker = std::thread([] { juce::Font::getDefaultTypefaceForFont(juce::Font(15.0f)); });
}

void FontListWarmUp::finish()
{
    if (worker.joinable())
        worker.join();
}
