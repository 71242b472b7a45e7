/*
 * Maps mode ids to display names and slugs. Both tables are indexed by CtMode's enum, so their
 * order must match it.
 */
#include "model/CtMode.h"

namespace
{
const juce::StringArray& modeNames()
{
    static const juce::StringArray names{"Nuendo (MCP)",       "Cubase (MCP)",       "Logic Pro (MCP)",
                                         "Samplitude (MCP)",   "Ableton Live (MCP)", "Pro Tools (HUI)",
                                         "User Defined (MCP)", "Reaper (MCP)",       "Studio One (MCP)",
                                         "Reason (MCP)",       "Bitwig (MCP)"};
    return names;
}

const juce::StringArray& modeSlugs()
{
    static const juce::StringArray slugs{"Nuendo",       "Cubase",    "Logic",        "Samplitude",
                                         "Ableton Live", "Pro Tools", "User Defined", "Reaper",
                                         "Studio One",   "Reason",    "Bitwig"};
    return slugs;
}
} // namespace

CtMode::CtMode(const juce::String& slug)
{
    // Surrounding spaces are trimmed but case must match, because indexOf is called
    // case-sensitive. So " Cubase " finds Cubase, while "cubase" falls back to Cubase as any
    // unknown text does.
    const auto index = modeSlugs().indexOf(slug.trim(), false);
    modeId = index >= 0 ? index : cubase;
}

juce::String CtMode::nameForType(int id)
{
    // An id outside 0 to 10 gives an empty string.
    return modeNames()[id];
}

juce::String CtMode::slugForType(int id)
{
    return modeSlugs()[id];
}
