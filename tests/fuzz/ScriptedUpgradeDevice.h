#pragma once

#include "device/VirtualMidiPorts.h"
#include "tests/fuzz/SteppedClock.h"
#include "tools/simcontroller/UpgradeDecoder.h"

#include <cstdint>
#include <vector>

// A controller in upgrade mode on in-process ports ("Vorla firmware upgrade") that checks every
// packet it receives, at the times of `clock`, and answers each good one as a script says, one
// script byte per packet:
//   0xFF         no answer
//   0xFE         a one-byte message (a clock tick)
//   0xFD         the right acknowledgement twice
//   0xF0 - 0xFC  the right acknowledgement, late by 50 ms times the square of (byte - 0xEF):
//                from 50 ms to 8450 ms
//   other        a 3-byte message whose second byte is that byte (the right one, or any other)
// Once the script is used up it answers every packet with the right acknowledgement at once.
// The ports are removed again when the device goes.
class ScriptedUpgradeDevice
{
public:
    static constexpr const char* portName = "Vorla firmware upgrade";

    // How long the upload waits at least and at most for the answer to a command packet (connect,
    // erase, reset) and to a write packet, from the packet's last message: 180 polls of 33 ms for
    // a command, plus the pauses after the erase packet; a write's first wait shares its 180 polls
    // with the waits before, and 30 polls follow.
    static constexpr double commandWaitMs = 180 * 33;
    static constexpr double longestCommandWaitMs = commandWaitMs + 1 + 100;
    static constexpr double writeWaitMs = 30 * 33;
    static constexpr double longestWriteWaitMs = commandWaitMs + writeWaitMs;

    ScriptedUpgradeDevice(VirtualMidiPorts& ports, SteppedClock& clock, int productId,
                          std::vector<std::uint8_t> script);
    ~ScriptedUpgradeDevice();

    const UpgradeDecoder& getDecoder() const { return decoder; }
    // Whether an answer so far was missing, wrong, or later than any wait lasts.
    bool hasAnsweredWrongly() const { return !allRight; }
    // Whether every answer so far was right and came before the shortest wait for it ended.
    bool hasAnsweredAllInTime() const { return allInTime; }
    // Whether an acknowledgement came twice: the protocol's flags cannot tell the second one from
    // the answer to the next packet.
    bool hasDuplicated() const { return duplicated; }
    // The time of the last message the device received.
    double lastMessageMs() const { return lastMs; }

private:
    void receive(const juce::MidiMessage& message);
    void answer(const UpgradePacket& packet);
    void answerLate(const UpgradePacket& packet, double delayMs);

    VirtualMidiPorts& ports;
    SteppedClock& clock;
    UpgradeDecoder decoder;
    std::vector<std::uint8_t> script;
    size_t next = 0;
    bool allRight = true;
    bool allInTime = true;
    bool duplicated = false;
    double lastMs = 0;
};
