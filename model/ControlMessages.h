#pragma once

#include "model/DeviceRecord.h"

#include <juce_audio_basics/juce_audio_basics.h>

// What each control of the controller sends, read from a device record as the controller's
// firmware reads it, and which control a message comes from. The editor asks it about the record
// "Send Data" sends; the simulated controller plays by it with the record of the last dump it
// received.
struct ControlSends
{
    int cid = 0;
    int code = 0;    // message-type code: 9 note, 11 control change, 12 program change, 14 pitch bend
    int channel = 1; // 1 to 16
    int number = -1; // note, controller or program number; -1 for any (the keyboard's notes)
};

using KnobPair = std::array<std::array<std::uint8_t, 5>, 2>;
using ControlSendsList = std::array<ControlSends, 7>;

namespace ControlMessages
{
// The seven controls, ids 1 to 7, for a record and a mode (in the HUI mode the knob sends on
// channel 1, as Defa::getChan reads it).
ControlSendsList fromRecord(const PianoRecord& piano, const PedalRecords& pedals, const KnobPair& knob,
                            int mode);

// The same for the process's device record.
ControlSendsList fromProcessRecord(int mode);

// The control a message comes from, or 0. A control with a number of its own comes before the
// keyboard, whose notes are any note on its channel. A note-off counts as a note.
int controlFor(const ControlSendsList& controls, const juce::MidiMessage& message);

// The name of control 1 to 7 as the editor calls it ("Modulation wheel"); empty for other ids.
juce::String controlName(int cid);
} // namespace ControlMessages
