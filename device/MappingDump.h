#pragma once

#include "device/MidiPorts.h"

#include <array>
#include <cstdint>
#include <vector>

// The mapping dump: the start message, one note-on per device-record byte (high nibble as note,
// low nibble as velocity, channel 16) with a 2 ms pause after each, and the end message.
namespace MappingDump
{
constexpr int numDataMessages = 37;
constexpr int pauseMs = 2;

// The record bytes in the order they are sent.
std::array<std::uint8_t, numDataMessages> recordBytes();

juce::MidiMessage makeData(std::uint8_t byte);

// The dump of the current record in sending order: start, 37 data messages, end.
std::vector<juce::MidiMessage> messages(int pid, int mode);

// Sends the whole dump and returns when it has gone, about 74 ms later. The sending and its pauses
// run on a pacing thread (realtime where granted); the result says whether it was realtime.
bool send(MidiOut& out, int pid, int mode);
} // namespace MappingDump
