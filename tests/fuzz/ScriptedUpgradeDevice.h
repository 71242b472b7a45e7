#pragma once

#include "device/VirtualMidiPorts.h"
#include "tools/simcontroller/UpgradeDecoder.h"

#include <cstdint>
#include <vector>

// A controller in upgrade mode on in-process ports ("Vorla firmware upgrade") that checks every
// packet it receives and answers each good one as a script says, one script byte per packet:
//   0xFF   no answer
//   0xFE   a one-byte message (a clock tick)
//   0xFD   the right acknowledgement twice
//   other  a 3-byte message whose second byte is that byte (the right one, or any other)
// Once the script is used up it answers every packet with the right acknowledgement.
class ScriptedUpgradeDevice
{
public:
    static constexpr const char* portName = "Vorla firmware upgrade";

    ScriptedUpgradeDevice(VirtualMidiPorts& ports, int productId, std::vector<std::uint8_t> script);

    const UpgradeDecoder& getDecoder() const { return decoder; }
    // Whether an answer so far was missing or wrong.
    bool hasAnsweredWrongly() const { return !allRight; }
    // Whether an acknowledgement came twice: the protocol's flags cannot tell the second one from
    // the answer to the next packet.
    bool hasDuplicated() const { return duplicated; }

private:
    void receive(const juce::MidiMessage& message);
    void answer(const UpgradePacket& packet);

    VirtualMidiPorts& ports;
    UpgradeDecoder decoder;
    std::vector<std::uint8_t> script;
    size_t next = 0;
    bool allRight = true;
    bool duplicated = false;
};
