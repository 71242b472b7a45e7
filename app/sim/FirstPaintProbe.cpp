/*
 * Takes no clicks or focus, and paints nothing. Only its first paint writes the time; later paints
 * return at once.
 */
#include "app/sim/FirstPaintProbe.h"

FirstPaintProbe::FirstPaintProbe(const juce::File& f) : file(f)
{
    setInterceptsMouseClicks(false, false);
    setWantsKeyboardFocus(false);
    setOpaque(false);
    setSize(1, 1);
}

void FirstPaintProbe::paint(juce::Graphics&)
{
    if (stamped)
        return;
    stamped = true;
    file.replaceWithText(juce::String(juce::Time::currentTimeMillis()));
}
