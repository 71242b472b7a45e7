#pragma once

#include <array>
#include <cstdint>

// The device record: what the controller receives, one record per physical control. It exists once
// in the process, shared by every map and mode, and is only touched on the message thread.
using PianoRecord = std::array<std::uint8_t, 5>;
using PedalRecords = std::array<std::array<std::uint8_t, 6>, 4>;
using KnobRecords = std::array<std::array<std::uint8_t, 5>, 4>;

// Keyboard: status (9 | channel-1), octave code, transposition code, curve, 0xF0.
extern PianoRecord piano;
// Sustain, expression, pitch wheel, modulation wheel: type code, status, value, sustain on/off levels,
// constant.
extern PedalRecords suExPiMo;
// Knob upper and lower half (records 2 and 3 unused): type code, status, value, clockwise levels.
extern KnobRecords ud;

extern const PianoRecord piano0;
extern const PedalRecords suExPiMo0;
extern const std::array<std::array<std::uint8_t, 5>, 2> cb0;

// Copies the factory templates into the record.
void restoreFactoryRecord();

inline void setLowNibble(std::uint8_t& byte, int nibble)
{
    byte = static_cast<std::uint8_t>((byte & 0xF0) | (nibble & 0x0F));
}

inline void setHighNibble(std::uint8_t& byte, int nibble)
{
    byte = static_cast<std::uint8_t>((byte & 0x0F) | ((nibble & 0x0F) << 4));
}

// The two level bytes of the sustain pedal's record for a polarity (0 or 1).
void writeSustainLevels(std::array<std::uint8_t, 6>& record, int sustain);

// The two level bytes of a knob record for a direction (0 or 1).
void writeClockwiseLevels(std::array<std::uint8_t, 5>& record, int clockwise);

namespace Defa
{
int getChan(int mode, int cid);
int getMsgType(int mode, int cid);
int getOcValue(int mode, int cid);
int getSusValue(int mode, int cid);
int getMsVal(int cid);

// The factory "value" property of a control: for the pedals, wheels and knob halves the controller
// number of their factory record.
int factoryValue(int mode, int cid);
} // namespace Defa
