#pragma once

#include "cli/CommandLine.h"

// Reading the values that several commands take.
namespace Arguments
{
// A path as given, relative to the working folder.
juce::File file(const juce::String& path);

// Whether an output path means standard output ("-").
bool isStandardOutput(const juce::String& path);

// "141 (Dravin 3 Quib) to 145 (Dravin 8 Quib)": the product ids of the five models.
juce::String modelRange();

// The product id of --pid, or the one recognised from a port name when there is no --pid.
// `familyOnly` admits only the five Dravin Quib models, otherwise any product of the catalogue.
// The failure message says what is wrong and which ids there are.
juce::Result productId(const CommandLine& line, const juce::String& portName, bool familyOnly, int& pid);
} // namespace Arguments
