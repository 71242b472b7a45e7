#pragma once

// The companion's exit codes, as its help text lists them.
namespace ExitCode
{
constexpr int ok = 0;
constexpr int failed = 1;      // the operation ran and did not succeed (a check, an upload)
constexpr int usage = 2;       // unknown command or option, missing or extra arguments
constexpr int badInput = 3;    // an input file that is missing, unreadable or of the wrong kind
constexpr int badPort = 4;     // a MIDI port that does not exist or does not open
constexpr int cannotWrite = 5; // an output file that cannot be written
constexpr int busy = 6;        // another firmware upgrade is running on this machine
constexpr int interrupted = 130;
} // namespace ExitCode
