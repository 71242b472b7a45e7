/*
 * Converts between kind ids and their text slugs. The slug table is indexed by the enum values of
 * CtKind.h.
 */
#include "model/CtKind.h"

namespace
{
const juce::StringArray& kindSlugs()
{
    // Order must follow the enum: piano 0, pedal-and-wheel 1, button 2, jog-wheel 3, fader 4.
    static const juce::StringArray slugs{"piano", "pedal-and-wheel", "button", "jog-wheel", "fader"};
    return slugs;
}
} // namespace

CtKind::CtKind(const juce::String& slug)
{
    // Compared exactly, in this order; anything else is a button.
    static const std::pair<const char*, int> order[] = {{"button", button},
                                                        {"pedal-and-wheel", pedalAndWheel},
                                                        {"jog-wheel", jogWheel},
                                                        {"fader", fader},
                                                        {"piano", piano}};

    // Any text not equal to a listed slug, including a different case, stays a button.
    kindId = button;
    for (const auto& [text, id] : order)
        if (slug == text)
        {
            kindId = id;
            break;
        }
}

juce::String CtKind::slugForType(int id)
{
    // An id outside 0 to 4 gives an empty string, as StringArray's index operator returns for
    // out-of-range indices.
    return kindSlugs()[id];
}
