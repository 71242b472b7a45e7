#pragma once

#include "cli/Console.h"

// The command-line companion: runs one command line (without the program name) and returns the
// exit code. It works on the MIDI ports of MidiPorts::system() and never touches the windowed
// program's settings.
namespace Companion
{
int run(const juce::StringArray& args, const Console& console);
} // namespace Companion
