#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The settings' maps say what the controller is sent. Earlier releases wrote 0 as the "value" of
// the pedals and wheels, and 5 and 6 for the knob halves, beside a device record that was never
// told: after every start they showed and sent the factory controller numbers for those controls.
// Their settings come back as that release showed them: an old default value there takes the
// factory number; any other value is the user's own edit and stays.
namespace SentValues
{
constexpr int currentFormat = 2;

bool areMarked(const juce::ValueTree& modes);
void mark(juce::ValueTree& modes);

// Gives every old default value of a map in `modes` its factory number; returns how many changed.
int replaceOldDefaults(juce::ValueTree& modes);
} // namespace SentValues
