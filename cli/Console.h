#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

// Where the companion writes: results on `out`, complaints on `err`, one line each.
struct Console
{
    std::ostream& out;
    std::ostream& err;
    bool outIsTerminal = false;

    void print(const juce::String& line) const { out << line << '\n' << std::flush; }

    // Writes "tesk: <line>" on the error stream.
    void warn(const juce::String& line) const { err << "tesk: " << line << '\n' << std::flush; }

    // Writes "tesk: <line>" on the error stream and returns `exitCode`.
    int fail(int exitCode, const juce::String& line) const
    {
        warn(line);
        return exitCode;
    }
};
