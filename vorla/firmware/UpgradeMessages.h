#pragma once

#include "device/MidiPorts.h"

namespace vorla
{
// The upgrade request templates; bytes 3 and 4 receive the upgrade id.
extern juce::uint8 firmwareUpgradeRequest[9], firmwareUpgradeRequest8[8];

// Command packets: ten 0x55, 1D 03 00 49, command, parameter, checksum. Bytes 15 and 16 are
// rewritten before each use, so they live in writable storage.
extern juce::uint8 midiConnect[17], midiErase[17], midiWrite[17], midiReset[17];

// One nibble message: 9F, high nibble, low nibble.
extern juce::uint8 midiTemp[3];

// The erase parameter, indexed by product id.
extern const juce::uint8 erase15[200];

// OS version used by the write pacing; 0 until the wizard sets it.
extern int _mac_major;

constexpr int commandPacketSize = 17;
constexpr int writePacketSize = 530;
constexpr int writePayloadSize = 512;
constexpr int minImageSize = 512;
constexpr int maxImageSize = 63487;

juce::MidiMessage makeFirmwareUpgradeRequest(int pid);
// `length` 8 gives the short request, 9 the full one.
juce::MidiMessage makeFirmwareUpgradeRequestX(int pid, int length);

// The erase parameter for a product id; ids outside the table get the common 0x70.
juce::uint8 eraseParameterFor(int pid);

// The sum of the first `count` bytes, modulo 256.
juce::uint8 checksumOf(const juce::uint8* bytes, int count);

// Builds the nibble message of `byte` in `midiTemp` and returns it.
juce::MidiMessage makeNibbleMessage(juce::uint8 byte);
} // namespace vorla

// Hands a buffer to the output in one block.
void sendMidiBuffer(MidiOut& out, const juce::MidiBuffer& buffer);
