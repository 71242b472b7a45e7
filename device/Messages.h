#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Framing of the mapping dump: a System Exclusive start naming product and mode, and a fixed end.
namespace Messages
{
int startSize();

// F0 1D 03 <pid bits 7-13> <pid bits 0-6> 00 <mode index> 7F F7. Every byte between F0 and F7 is
// kept to 7 bits, so an out-of-range product id can never break the System Exclusive frame.
juce::MidiMessage makeStart(int pid, int mode);

// Note-on, channel 15, note 127, velocity 127: 9E 7F 7F.
juce::MidiMessage makeEnd();
} // namespace Messages
