#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Checks on trees read from outside (mapping files, the settings), so that nothing read can put a
// record byte out of its range. A number may be missing (it then takes its factory value), but a
// number that is present must be a plain integer within its range.
namespace DocumentChecks
{
// A "map" with one "controls" child holding exactly the controls 1 to 7, each with in-range
// numbers and, if it has a type, one of the four type slugs.
bool isValidMap(const juce::ValueTree& map);

// A plain decimal integer (optional minus sign) within [lo, hi].
bool isIntegerInRange(const juce::var& value, int lo, int hi);
} // namespace DocumentChecks
