#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Mapping files (".tesk"): one map as UTF-8 XML.
namespace MappingFile
{
// The map held by a file; an invalid tree when the file is missing, unreadable, not well-formed or
// not a complete map with in-range numbers.
juce::ValueTree read(const juce::File& file);

// Writes a map through a temporary file, so a failed write leaves no partial file behind; false
// when the map is invalid or the file cannot be written.
bool write(const juce::ValueTree& map, const juce::File& file);
} // namespace MappingFile
