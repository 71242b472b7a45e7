#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The files a launch names on its command line, as the program opens them: from the launch
// itself, or handed over to the running instance by a launch that was refused.
namespace LaunchFiles
{
// The arguments as absolute paths, since a refused launch may start in another folder than the
// running instance; "file://" addresses become paths as well.
juce::StringArray absolutePaths(const juce::StringArray& arguments, const juce::File& workingFolder);

// One line of text for the hand-over, and back; a line that is not one of these gives nothing.
juce::String toLine(const juce::StringArray& paths);
std::optional<juce::StringArray> fromLine(const juce::String& line);

// What the program does with the paths of a launch: opens one mapping file, or tells the user why
// it opens none. Both empty when the launch names no file.
struct Request
{
    juce::File file;
    juce::String problem;
};
Request check(const juce::StringArray& paths);

// The message for a hand-over line that could not be read (it was cut to the hand-over's length).
juce::String unreadableLineProblem();
} // namespace LaunchFiles
