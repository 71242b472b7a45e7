#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// JUCE builds windows only on a display: without one (no DISPLAY, no server there, or a server
// that refuses this user) the first window's placement finds no screen and crashes.
namespace DisplayCheck
{
// The program's exit code when it ends because no display could be opened (sysexits'
// EX_UNAVAILABLE).
constexpr int noDisplayExitCode = 69;

// True when JUCE has a display to put windows on. When not, says on stderr in one line, after
// `programName`, that no display could be opened and which one was tried.
bool displayIsOpen(const juce::String& programName);
} // namespace DisplayCheck
