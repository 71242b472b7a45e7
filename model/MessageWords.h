#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A received message in the editor's own words: the message type and its number with the name
// the value box gives it (a note name, a controller name, in the HUI mode the Pro Tools function
// of a knob's value), then the channel and the value, for example
// "CC 74 Sound Brightness, channel 1, value 100".
namespace MessageWords
{
// A SysEx is told by its size and at most this many of its first bytes, for example
// "SysEx, 262144 bytes: F0 7D 01 02 03 04 05 06 ...".
constexpr int sysExBytesShown = 8;

// `cid` is the control the message comes from (its kind decides the names, as in the value box),
// or 0 for none; `mode` a CtMode id.
juce::String describe(const juce::MidiMessage& message, int mode, int cid);

// The line of the editor: the control's name and the message, or the message and that no control
// of the shown map sends it.
juce::String line(const juce::MidiMessage& message, int mode, int cid);
} // namespace MessageWords
