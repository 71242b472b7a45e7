#pragma once

#include <juce_core/juce_core.h>

// The companion's help: the whole of it (tesk --help) and the use of one command (tesk help
// COMMAND, tesk COMMAND --help), made from one description of each command, option and exit code.
namespace CommandHelp
{
juce::String overview();

// Empty when there is no such command.
juce::String of(const juce::String& command);
} // namespace CommandHelp
