#pragma once

#include <juce_core/juce_core.h>

namespace vorla::DeviceHelpers
{
// The MIDI output (true) or input (false) port names, without duplicates (case counts, first
// kept) and without empty or blank names.
juce::StringArray getDeviceNames(bool outputs);

// Strict: whether the name marks an upgrade port ("Vorla firmware upgrade", case counts).
// Not strict: every name passes.
bool validDeviceName(const juce::String& name, bool strict);
} // namespace vorla::DeviceHelpers
