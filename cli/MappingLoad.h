#pragma once

#include "cli/Console.h"
#include "model/CtMap.h"

namespace Commands
{
// Reads a mapping file and puts its whole assignment into the device record; 0 or an exit code.
int loadMapping(const juce::String& path, const Console& console, CtMap& map);
} // namespace Commands
