/*
 * Converts between message-type ids and the slugs note, cc, program and pitch.
 */
#include "model/CtType.h"

namespace
{
const juce::StringArray& typeSlugs()
{
    static const juce::StringArray slugs{"note", "cc", "program", "pitch"};
    return slugs;
}
} // namespace

// An unknown slug gives indexOf's -1, which jmax clamps to 0, so it reads as note.
CtType::CtType(const juce::String& slug) : typeId(juce::jmax(0, typeSlugs().indexOf(slug, false))) {}

juce::String CtType::slugForType(int id)
{
    return typeSlugs()[id];
}

bool CtType::isSlug(const juce::String& text)
{
    return typeSlugs().contains(text, false);
}
