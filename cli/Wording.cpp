/*
 * Helpers for the companion's messages: joining items into a readable list, guessing which
 * candidate a mistyped word meant, and reshaping other text into the companion's own style.
 * nearest uses editDistance only when no candidate matches exactly or by prefix.
 */
#include "cli/Wording.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace Wording
{
namespace
{
// Levenshtein distance, letter case ignored.
int editDistance(const juce::String& a, const juce::String& b)
{
    const auto x = a.toLowerCase();
    const auto y = b.toLowerCase();
    // Only one row of the edit table is kept: row[j] is the distance from x's first i letters to
    // y's first j, and diagonal holds the previous row's value at j - 1. "Midi" against "mdi" ends
    // at 1.
    std::vector<int> row(static_cast<size_t>(y.length()) + 1);
    std::iota(row.begin(), row.end(), 0);
    for (int i = 1; i <= x.length(); ++i)
    {
        auto diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= y.length(); ++j)
        {
            const auto above = row[static_cast<size_t>(j)];
            row[static_cast<size_t>(j)] = std::min(
                {above + 1, row[static_cast<size_t>(j) - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

juce::String only(const juce::StringArray& found)
{
    return found.size() == 1 ? found[0] : juce::String();
}
} // namespace

juce::String listed(const juce::StringArray& items, bool quoted)
{
    juce::StringArray shown;
    for (const auto& item : items)
        shown.add(quoted ? item.quoted() : item);
    // No items give an empty string, and one item gives that item alone, with no "and".
    if (shown.size() < 2)
        return shown.joinIntoString({});
    const auto last = shown.strings.getLast();
    shown.remove(shown.size() - 1);
    return shown.joinIntoString(", ") + " and " + last;
}

juce::String nearest(const juce::String& typed, const juce::StringArray& candidates)
{
    if (typed.isEmpty())
        return {};

    juce::StringArray sameLetters, starting;
    for (const auto& candidate : candidates)
    {
        if (candidate.equalsIgnoreCase(typed))
            sameLetters.add(candidate);
        if (candidate.startsWithIgnoreCase(typed))
            starting.add(candidate);
    }
    // A case-insensitive match wins over prefixes; two candidates differing only in case both
    // match, so only returns empty.
    if (!sameLetters.isEmpty())
        return only(sameLetters);
    if (!starting.isEmpty())
        return only(starting);

    // "outpt" has five letters, so it allows distance 2 and "output" at distance 1 is kept; best
    // starts above the limit, so the first candidate within it resets the list.
    const auto limit = typed.length() <= 3 ? 1 : 2;
    auto best = limit + 1;
    juce::StringArray closest;
    for (const auto& candidate : candidates)
    {
        const auto distance = editDistance(typed, candidate);
        if (distance > limit)
            continue;
        if (distance < best)
        {
            best = distance;
            closest.clear();
        }
        if (distance == best)
            closest.add(candidate);
    }
    return only(closest);
}

juce::String asOwnLine(const juce::String& text)
{
    auto line = text.trim();
    while (line.endsWithChar('.') || line.endsWithChar('!'))
        line = line.dropLastCharacters(1).trimEnd();
    // The first letter is lowered unless the second is an upper-case letter: "Port closed."
    // becomes "port closed", while "MIDI out!" becomes "MIDI out".
    const auto first = line.substring(0, 1);
    const auto second = line.substring(1, 2);
    // An abbreviation ("MIDI ...") keeps its capitals.
    if (second != second.toUpperCase() || second == second.toLowerCase())
        line = first.toLowerCase() + line.substring(1);
    return line;
}
} // namespace Wording
