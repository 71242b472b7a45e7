#pragma once

#include <juce_core/juce_core.h>

// Reading a file that came from outside (a map, a settings file, a firmware image, a dump): it is
// opened once, without waiting for a writer, checked to be a regular file on the open descriptor,
// and read to at most its limit and one byte more. A FIFO, a device or a link to one is never
// read, and a file that grows while it is read stops at the limit.
namespace RegularFile
{
enum class Status
{
    ok,
    missing,
    notRegular,
    tooLarge,
    unreadable
};

struct Contents
{
    Status status = Status::missing;
    juce::MemoryBlock bytes;
    // The system's error number when unreadable.
    int error = 0;

    bool ok() const { return status == Status::ok; }
};

Contents read(const juce::File& file, juce::int64 limit);

// Whether the path names a regular file (following links), asked without opening it.
bool isRegular(const juce::File& file);

// A few words for a status that is not ok, for a message: "no such file", "not a regular file",
// "too large", "cannot be read".
juce::String describe(Status status);
} // namespace RegularFile
