#pragma once

#include <juce_core/juce_core.h>

// Message-type codes are the high nibble of the MIDI status byte: 9 note-on, 11 control change,
// 12 program change, 14 pitch bend. The device record carries codes, not type ids.

// The codes in type-id order.
extern const int valOfSele[4];

namespace Defa
{
// The code of a type id 0 to 3.
int getMstyForSel(int typeId);

// The type id of a code, or -1.
int selForMsgType(int code);

// The slug of the type with that code, or an empty string.
juce::String getMstyStr(int code);
} // namespace Defa

// The type id of a code; 9 for any other value.
int ty2sel(int code);

inline int getLo4(char c)
{
    return c & 0x0F;
}

inline void splitValue(int v, int& hi, int& lo)
{
    hi = (v & 0xF0) >> 4;
    lo = v & 0x0F;
}
