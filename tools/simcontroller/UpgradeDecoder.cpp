/*
 * Reassembles upgrade packets from note-on messages on channel 16, each of which carries one byte
 * as two nibbles. feed appends the byte; resync slides the buffer until it could start a packet;
 * completePacket waits for the length the command byte selects, then check verifies checksum,
 * parameter and order. Faults are recorded once per run of out-of-step input, tracked by
 * outOfStep, which a completed packet clears. An erase empties the flash image and the write
 * timing, and each accepted write appends its payload.
 */
#include "tools/simcontroller/UpgradeDecoder.h"

#include <algorithm>
#include <numeric>

namespace
{
// A packet is ten 0x55 bytes, the four header bytes, then the command at offset 14 and its
// parameter. Commands are 17 bytes in all and write packets 530, and the last byte is a checksum.
constexpr std::size_t preambleSize = 10;
constexpr std::size_t commandOffset = 14;
constexpr std::size_t commandSize = 17;
constexpr std::size_t writeSize = 530;
constexpr std::uint8_t header[] = {0x1D, 0x03, 0x00, 0x49};

// Sum of the first count bytes modulo 256. For bytes 0x55, 0x55 and count 2 it is 0xAA.
std::uint8_t sumOf(const std::vector<std::uint8_t>& bytes, std::size_t count)
{
    return static_cast<std::uint8_t>(
        std::accumulate(bytes.begin(), bytes.begin() + static_cast<long>(count), 0u) & 0xFF);
}
} // namespace

UpgradeDecoder::UpgradeDecoder(int pid) : productId(pid) {}

// Four product ids expect one erase parameter; every other id expects the other.
std::uint8_t UpgradeDecoder::expectedEraseParameter(int pid)
{
    return (pid == 94 || pid == 130 || pid == 182 || pid == 183) ? 0x71 : 0x70;
}

// Called on each entry to upgrade mode. It drops any partial packet and requires a new erase
// before writes are accepted. The flash image and timing are kept until that erase.
void UpgradeDecoder::beginSession()
{
    dropPacket();
    outOfStep = false;
    erased = false;
    expectedCounter = 0;
}

// A fault is recorded only on entering the out-of-step state, so a run of bad input gives exactly
// one fault.
void UpgradeDecoder::outOfStepFault(UpgradeFault f)
{
    if (!outOfStep)
        fault(f);
    outOfStep = true;
}

void UpgradeDecoder::dropPacket()
{
    bytes.clear();
    times.clear();
}

std::optional<UpgradePacket> UpgradeDecoder::feed(const juce::MidiMessage& message, double timeMs)
{
    const auto* raw = message.getRawData();
    // Anything but a note-on on channel 16 breaks the packet being collected.
    if (message.getRawDataSize() < 1 || raw[0] != 0x9F)
    {
        outOfStepFault(UpgradeFault::notNibbleStatus);
        dropPacket();
        return std::nullopt;
    }
    // Only the three-byte form, with both data bytes at most 15, carries a nibble pair.
    if (message.getRawDataSize() != 3 || raw[1] > 15 || raw[2] > 15)
    {
        outOfStepFault(UpgradeFault::badNibble);
        dropPacket();
        return std::nullopt;
    }

    // High nibble first: data bytes 0x0F and 0x03 give 0xF3.
    bytes.push_back(static_cast<std::uint8_t>((raw[1] << 4) | raw[2]));
    times.push_back(timeMs);
    resync();
    return completePacket();
}

void UpgradeDecoder::resync()
{
    // Out of step: slide on until the bytes held could start a packet. One fault is recorded per
    // run of junk; a preamble longer than ten bytes is no fault. The bytes held were checked as they
    // came, and a packet's start is its first fourteen: past them there is nothing to check.
    if (bytes.size() > commandOffset)
        return;
    for (;;)
    {
        const auto size = bytes.size();
        if (size == 0)
            return;
        std::size_t wrong = 0;
        // wrong counts how many held bytes, from the front, match the expected preamble and
        // header.
        while (wrong < size && bytes[wrong] == (wrong < preambleSize ? 0x55 : header[wrong - preambleSize]))
            ++wrong;
        if (wrong == size)
            return;
        // An eleventh 0x55 where the header should start is tolerated without a fault, because
        // dropping the front byte moves the preamble back into place.
        if (!(wrong == preambleSize && bytes[wrong] == 0x55))
            outOfStepFault(wrong < preambleSize ? UpgradeFault::badPreamble : UpgradeFault::badHeader);
        bytes.erase(bytes.begin());
        times.erase(times.begin());
    }
}

std::optional<UpgradePacket> UpgradeDecoder::completePacket()
{
    if (bytes.size() <= commandOffset)
        return std::nullopt;

    const auto command = bytes[commandOffset];
    // Only 0x00, 0x01, 0x02 and 0x7F are known commands. An unknown byte drops the whole buffer.
    if (command > 0x02 && command != 0x7F)
    {
        outOfStepFault(UpgradeFault::unknownCommand);
        dropPacket();
        return std::nullopt;
    }
    const auto size = command == 0x01 ? writeSize : commandSize;
    if (bytes.size() < size)
        return std::nullopt;

    // The buffer is dropped whatever check decides, so a bad packet never runs into the next one.
    // A packet of full length also ends any out-of-step run.
    auto packet = check(size);
    dropPacket();
    outOfStep = false;
    return packet;
}

std::optional<UpgradePacket> UpgradeDecoder::check(std::size_t size)
{
    const auto command = bytes[commandOffset];
    const auto parameter = bytes[commandOffset + 1];
    // The final byte must equal the sum of all bytes before it, modulo 256.
    if (bytes[size - 1] != sumOf(bytes, size - 1))
    {
        fault(UpgradeFault::badChecksum);
        return std::nullopt;
    }

    switch (command)
    {
    case 0x7F:
    case 0x02:
        if (parameter != 0)
        {
            fault(UpgradeFault::badParameter);
            return std::nullopt;
        }
        // A reset stops writes from being accepted until the next erase.
        if (command == 0x02)
            erased = false;
        return UpgradePacket{command == 0x7F ? UpgradeCommand::connect : UpgradeCommand::reset};

    case 0x00:
        if (parameter != expectedEraseParameter(productId))
        {
            fault(UpgradeFault::badParameter);
            return std::nullopt;
        }
        // An accepted erase starts a new image: the counter goes back to 0, and the flash and
        // write timing are emptied.
        erased = true;
        expectedCounter = 0;
        flash.clear();
        timing = {};
        lastTwoWriteTimes.clear();
        return UpgradePacket{UpgradeCommand::erase};

    default:
        // Timing is recorded for every complete write packet before its erase state and counter
        // are checked, so rejected writes count as well.
        recordWriteTiming();
        if (!erased)
        {
            fault(UpgradeFault::writeWithoutErase);
            return std::nullopt;
        }
        // Writes must carry counters 0, 1, 2 and so on after the erase. A repeat or a skip is
        // refused without advancing the counter.
        if (parameter != expectedCounter)
        {
            fault(UpgradeFault::counterOutOfOrder);
            return std::nullopt;
        }
        // The payload starts at offset commandSize and is payloadSize bytes long.
        flash.insert(flash.end(), bytes.begin() + static_cast<long>(commandSize),
                     bytes.begin() + static_cast<long>(commandSize + payloadSize));
        ++expectedCounter;
        return UpgradePacket{UpgradeCommand::write, parameter};
    }
}

void UpgradeDecoder::recordWriteTiming()
{
    // insidePacketsMs adds the span from each packet's first message to its last.
    if (!times.empty())
        timing.insidePacketsMs += times.back() - times.front();
    for (const auto t : times)
    {
        if (timing.messages == 0)
            timing.firstMs = t;
        timing.lastMs = t;
        ++timing.messages;

        // The gap runs from one message to the message two after it; with times 0, 1 and 3 the gap
        // is 3.
        if (lastTwoWriteTimes.size() == 2)
        {
            const auto gap = t - lastTwoWriteTimes.front();
            // The third message since the erase sets the first value, and later messages keep the
            // minimum.
            timing.shortestPairGapMs = timing.messages == 3 ? gap : std::min(timing.shortestPairGapMs, gap);
            lastTwoWriteTimes.erase(lastTwoWriteTimes.begin());
        }
        lastTwoWriteTimes.push_back(t);
    }
}

// Maps each command to the controller number its acknowledgement carries. 0x7E comes back only for
// a value outside the enum.
juce::uint8 acknowledgementCode(UpgradeCommand command)
{
    switch (command)
    {
    case UpgradeCommand::connect:
        return 0x7F;
    case UpgradeCommand::erase:
        return 0x00;
    case UpgradeCommand::write:
        return 0x01;
    case UpgradeCommand::reset:
        return 0x02;
    }
    return 0x7E;
}
