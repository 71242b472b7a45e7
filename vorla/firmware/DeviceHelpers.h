#pragma once

#include <juce_core/juce_core.h>

namespace vorla::DeviceHelpers
{
// The MIDI output (true) or input (false) port names, without duplicates (case counts, first
// kept) and without empty or blank names.
juce::StringArray getDeviceNames(bool outputs);

// Strict: whether the name marks an upgrade port: it holds "Vorla firmware upgrade" as whole
// words in any case, or anywhere in exactly this case ("Vorla firmware upgrade2"). The wizard's
// steps, its closing reset and the companion all go by this.
// Not strict: every name passes.
bool validDeviceName(const juce::String& name, bool strict);
} // namespace vorla::DeviceHelpers
