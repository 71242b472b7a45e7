#pragma once

#include "device/DumpDecoder.h"

// The mapping dump as a file: a Standard MIDI File (format 0) that any sequencer can play to the
// controller, and the way back from such a file, or from a raw capture of the bytes, to the dump.
namespace DumpMidiFile
{
constexpr int spacingMs = 2;
constexpr juce::int64 maxReadBytes = 1 << 16;

// Writes the dump of the current record, one message every 2 ms, replacing `file` in one step;
// false when it cannot be written.
bool write(const juce::File& file, int pid, int mode);

// Reads the one dump a file holds: a Standard MIDI File, or raw MIDI bytes as a capture tool saves
// them (running status and real-time bytes allowed). On failure the message says what is wrong.
juce::Result read(const juce::File& file, DecodedDump& dump);
} // namespace DumpMidiFile
