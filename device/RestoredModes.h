#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The "modes" tree read from the settings, with what cannot be used taken out so that everything
// else survives: a map that is not valid gives way to the factory map of its mode (and is dropped
// when it names no known mode), any other child is dropped, and a product id out of range is
// removed. A "current" that names no known mode is reported; the device manager then makes Cubase
// current.
struct RestoredModes
{
    // Invalid when the tree read is no "modes" tree at all.
    juce::ValueTree modes;
    // One line for every part that was replaced or dropped; empty when the tree was used whole.
    juce::StringArray changes;

    static RestoredModes from(const juce::ValueTree& read);

    bool isWhole() const { return modes.isValid() && changes.isEmpty(); }
};
