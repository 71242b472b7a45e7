#pragma once

#include "model/CtMap.h"
#include "model/DeviceRecord.h"

// The device record and the mapping document, each made from the other.
namespace MapRecord
{
enum class Scope
{
    // What loading a mapping file writes: the keyboard's channel, octave, transposition and curve,
    // the type, channel and value of the pedals and wheels, the channel and value of the knob.
    asLoaded,
    // Also the sustain polarity, the knob's message types and its direction, so that the record
    // carries every attribute of the map.
    complete
};

// Writes a map's assignment into the process's device record. Numbers missing from the map keep
// or take their factory values.
void write(const CtMap& map, Scope scope);

using KnobPair = std::array<std::array<std::uint8_t, 5>, 2>;

// The map of `mode` that a record describes, with every attribute of every control; an invalid
// tree when some byte is not what a mapping can produce.
juce::ValueTree read(const PianoRecord& piano, const PedalRecords& pedals, const KnobPair& knob, CtMode mode);
} // namespace MapRecord
