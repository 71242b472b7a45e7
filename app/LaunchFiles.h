#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

// The files a launch names on its command line, as the program opens them: from the launch
// itself, or handed over to the running instance by a later launch. Arguments and paths are the
// file system's bytes, never text: a name need not be UTF-8.
namespace LaunchFiles
{
// What a launch was given: its arguments and the folder it was started in, which relative paths
// are taken from (a later launch may start in another folder than the running instance).
struct CommandLine
{
    std::string folder;
    std::vector<std::string> arguments;

    bool operator==(const CommandLine& other) const
    {
        return folder == other.folder && arguments == other.arguments;
    }
};

// This process's arguments after the program's name, byte for byte, and its working folder
// (empty when it has none any more).
CommandLine ofThisProcess();

// The hand-over message, and back: the folder and every argument, each ended by a zero byte,
// which no path or argument holds. A message that is not one of these gives nothing.
std::string toMessage(const CommandLine& commandLine);
std::optional<CommandLine> fromMessage(const std::string& message);

// What an argument names: an absolute path, or why it names none. A "file:" address is a path on
// this computer with percent escapes for bytes; anything else is a path as given, relative to
// `folder` unless it begins with "/" ("~" is the shell's to expand, not the program's).
struct Resolved
{
    std::string path;
    juce::String problem;
};
Resolved resolve(const std::string& argument, const std::string& folder);

// What the program does with a launch's arguments: loads one mapping file, held open from the
// check on, or tells the user why it loads none. Neither when the launch names no file.
class Request
{
public:
    Request() = default;
    explicit Request(juce::String problemToTell) : problemText(std::move(problemToTell)) {}
    explicit Request(int openFile) : fd(openFile) {}
    Request(Request&& other) noexcept;
    Request& operator=(Request&& other) noexcept;
    ~Request();

    bool opensAFile() const { return fd >= 0; }
    // The open file under a name that JUCE can open, whatever bytes the file's own name holds.
    juce::File file() const;
    const juce::String& problem() const { return problemText; }

private:
    int fd = -1;
    juce::String problemText;

    JUCE_DECLARE_NON_COPYABLE(Request)
};
Request check(const CommandLine& commandLine);

// A path's bytes as text for a message: UTF-8 as it is, any other byte as "\xHH".
juce::String shown(const std::string& path);

// The message for a later launch whose message was too long to take over.
juce::String tooLongProblem();
} // namespace LaunchFiles
