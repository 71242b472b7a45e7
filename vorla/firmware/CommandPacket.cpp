/*
 * Sends a 17-byte command packet as nibble messages, with pauses that depend on the command.
 * pausesFor maps each CommandPacing to three pause lengths. sendCommandPacket writes the checksum
 * of the first 16 bytes into the last one, then sends every byte between its pauses on the given
 * clock.
 */
#include "vorla/firmware/CommandPacket.h"

#include "vorla/firmware/UpgradeMessages.h"

namespace vorla
{
namespace
{
struct Pauses
{
    double beforeEachMs, afterEachMs, afterPacketMs;
};

Pauses pausesFor(CommandPacing pacing)
{
    switch (pacing)
    {
    case CommandPacing::connect:
        return {1, 0, 0};
    case CommandPacing::erase:
        return {0, 1, 100};
    case CommandPacing::uploadReset:
        return {2, 0, 0};
    case CommandPacing::closingReset:
        return {2, 0, 10};
    }
    // A value outside the listed cases gets no pauses at all.
    return {};
}
} // namespace

void sendCommandPacket(MidiOut& out, juce::uint8 (&packet)[17], CommandPacing pacing, UploadClock& clock)
{
    const auto pauses = pausesFor(pacing);
    packet[16] = checksumOf(packet, 16);
    for (const auto byte : packet)
    {
        if (pauses.beforeEachMs > 0)
            clock.pause(pauses.beforeEachMs);
        out.sendMessageNow(makeNibbleMessage(byte));
        if (pauses.afterEachMs > 0)
            clock.pause(pauses.afterEachMs);
    }
    if (pauses.afterPacketMs > 0)
        clock.pause(pauses.afterPacketMs);
}
} // namespace vorla
