#pragma once

#include "model/CtMap.h"
#include "model/DeviceRecord.h"

// The device record and the mapping document, each made from the other.
namespace MapRecord
{
// Makes the process's device record the record of a map: every attribute of every control, from
// the factory record up. The same map always gives the same record, whatever the record held
// before. Attributes missing from the map take their factory values (octave and transposition
// "0", "Curve 1", sustain by treading, the knob clockwise), a missing channel is 1 and a missing
// value 0.
void write(const CtMap& map);

using KnobPair = std::array<std::array<std::uint8_t, 5>, 2>;

// The map of `mode` that a record describes, with every attribute of every control; an invalid
// tree when some byte is not what a mapping can produce.
juce::ValueTree read(const PianoRecord& piano, const PedalRecords& pedals, const KnobPair& knob, CtMode mode);
} // namespace MapRecord
