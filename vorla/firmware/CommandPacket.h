#pragma once

#include "device/MidiPorts.h"
#include "vorla/firmware/UploadClock.h"

namespace vorla
{
// The pauses around the messages of a command packet, which differ by command.
enum class CommandPacing
{
    connect,     // 1 ms before each message
    erase,       // 1 ms after each message, 100 ms after the packet
    uploadReset, // 2 ms before each message
    closingReset // 2 ms before each message, 10 ms after the packet
};

// Computes the checksum into byte 16 of `packet` and sends its 17 bytes as nibble messages, pausing
// on `clock`.
void sendCommandPacket(MidiOut& out, juce::uint8 (&packet)[17], CommandPacing pacing,
                       UploadClock& clock = UploadClock::system());
} // namespace vorla
