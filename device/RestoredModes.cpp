/*
 * Copies the tree read from the settings and repairs the copy child by child, then checks its
 * product id and its current mode. Each repair adds one sentence, so the caller can log what
 * changed and keep the original file.
 */
#include "device/RestoredModes.h"

#include "device/DocumentChecks.h"
#include "model/CtMap.h"
#include "model/Tags.h"

namespace
{
const juce::Identifier currentTag{"current"};

bool isModeSlug(const juce::String& text)
{
    return CtMode(text).getSlug() == text;
}
} // namespace

RestoredModes RestoredModes::from(const juce::ValueTree& read)
{
    RestoredModes restored;
    if (!read.hasType(Tags::modes))
    {
        restored.changes.add("the settings hold no maps; the factory maps are used");
        return restored;
    }

    auto modes = read.createCopy();
    // The walk runs from the last child, so removing or replacing child i never moves the children
    // still to visit. Inserting each note at the front keeps the notes in document order.
    for (int i = modes.getNumChildren(); --i >= 0;)
    {
        const auto child = modes.getChild(i);
        if (DocumentChecks::isValidMap(child))
            continue;

        const auto slug = child[Tags::mode].toString();
        modes.removeChild(i, nullptr);
        // Only a map element that names a known mode gets a factory map at the same index;
        // anything else is dropped.
        if (child.hasType(Tags::map) && isModeSlug(slug))
        {
            modes.addChild(CtMap(CtMode(slug)).getState(), i, nullptr);
            restored.changes.insert(0, "the map of " + slug + " is not valid; the factory map of " + slug +
                                           " takes its place");
        }
        else
        {
            restored.changes.insert(0, "a " + child.getType().toString() + " of mode \"" + slug +
                                           "\" that is no valid map is dropped");
        }
    }

    if (modes.hasProperty(Tags::pid) && !DocumentChecks::isIntegerInRange(modes[Tags::pid], 0, 16383))
    {
        restored.changes.add("the product id \"" + modes[Tags::pid].toString() +
                             "\" is out of range; dropped");
        modes.removeProperty(Tags::pid, nullptr);
    }

    if (const auto current = modes[currentTag].toString();
        modes.hasProperty(currentTag) && !isModeSlug(current))
        restored.changes.add("the current mode \"" + current + "\" is unknown; Cubase is current");

    restored.modes = modes;
    return restored;
}
