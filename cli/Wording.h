#pragma once

#include <juce_core/juce_core.h>

// How the companion words lists and guesses in its messages.
namespace Wording
{
// "a, b and c"; each item in double quotes when `quoted` (port names may hold commas).
juce::String listed(const juce::StringArray& items, bool quoted);

// The one candidate nearest to what was typed, for "did you mean ...?": the same in another letter
// case, the only candidate that starts with it, or the only one at the least edit distance, at most
// two (one for short words). Empty when no candidate is near or two are equally near.
juce::String nearest(const juce::String& typed, const juce::StringArray& candidates);

// A text of another part of the program made to read as the companion's own lines: lower-case
// start, no closing full stop or exclamation mark.
juce::String asOwnLine(const juce::String& text);
} // namespace Wording
