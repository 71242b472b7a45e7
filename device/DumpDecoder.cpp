/*
 * Decodes mapping dumps from a message stream: a SysEx start, data messages that each carry one
 * byte as two nibbles, and a 9E 7F 7F end. feed calls begin at a dump's first message, addData for
 * each data message and finish on any other message; finish packs the bytes into the record and
 * stores the dump. Faults are gathered per dump, each at most once.
 */
#include "device/DumpDecoder.h"

#include "device/MappingDump.h"

#include <algorithm>

namespace
{
bool isStart(const juce::MidiMessage& m)
{
    if (!m.isSysEx() || m.getSysExDataSize() != 7)
        return false;
    const auto* d = m.getSysExData();
    // Seven data bytes: 1D 03, the product id in two 7-bit bytes, 00, the mode index and 7F.
    return d[0] == 0x1D && d[1] == 0x03 && d[2] <= 0x7F && d[3] <= 0x7F && d[4] == 0x00 && d[5] <= 0x7F &&
           d[6] == 0x7F;
}

bool isEnd(const juce::MidiMessage& m)
{
    const auto* raw = m.getRawData();
    return m.getRawDataSize() == 3 && raw[0] == 0x9E && raw[1] == 0x7F && raw[2] == 0x7F;
}

bool isData(const juce::MidiMessage& m)
{
    return m.getRawDataSize() == 3 && m.getRawData()[0] == 0x9F;
}
} // namespace

bool DecodedDump::has(DumpFault fault) const
{
    return std::find(faults.begin(), faults.end(), fault) != faults.end();
}

bool DumpDecoder::feed(const juce::MidiMessage& message, double timeMs)
{
    if (!collecting)
    {
        begin(timeMs);
        if (message.isSysEx())
        {
            // Taken as the start message, right or wrong.
            if (isStart(message))
            {
                const auto* d = message.getSysExData();
                // Two 7-bit bytes: 01 05 gives (1 << 7) | 5 = 133.
                current.productId = (d[2] << 7) | d[3];
                current.modeIndex = d[5];
            }
            else
                fault(DumpFault::startMessage);
            current.messages.push_back(message);
            return false;
        }
        // A first message that is not SysEx is faulted but still kept and handled below, so a dump
        // can begin at a data message.
        fault(DumpFault::startMessage);
    }

    current.messages.push_back(message);

    if (isData(message))
    {
        addData(message, timeMs);
        return false;
    }
    if (isStart(message))
    {
        // A new start before the old dump ended: the old one lacks its end message.
        current.messages.pop_back();
        // The old dump ends at its last data message's time. finish clears collecting, so the
        // recursive call begins a new dump with this start.
        finish(previousMs, false);
        feed(message, timeMs);
        return true;
    }

    finish(timeMs, isEnd(message));
    return true;
}

void DumpDecoder::close()
{
    if (collecting)
        finish(previousMs, false);
}

void DumpDecoder::begin(double timeMs)
{
    collecting = true;
    current = DecodedDump{};
    current.firstMs = timeMs;
    bytes.clear();
    previousMs = -1;
}

void DumpDecoder::addData(const juce::MidiMessage& message, double timeMs)
{
    const auto* raw = message.getRawData();
    if (raw[1] > 15 || raw[2] > 15)
        fault(DumpFault::dataOutOfRange);
    // 9F 03 0A gives 0x3A; values above 15 are faulted and masked to their low nibble.
    bytes.push_back(static_cast<std::uint8_t>(((raw[1] & 0x0F) << 4) | (raw[2] & 0x0F)));
    ++current.dataMessages;

    if (previousMs >= 0)
    {
        const auto gap = timeMs - previousMs;
        // The first gap comes with the second data message, which seeds the shortest gap.
        current.shortestGapMs = current.dataMessages == 2 ? gap : std::min(current.shortestGapMs, gap);
        current.longestGapMs = std::max(current.longestGapMs, gap);
        if (gap < minimumPauseMs)
            fault(DumpFault::pauseTooShort);
    }
    previousMs = timeMs;
}

void DumpDecoder::finish(double timeMs, bool endWasRight)
{
    if (!endWasRight)
        fault(DumpFault::endMessage);
    else if (previousMs >= 0 && timeMs - previousMs < minimumPauseMs)
        fault(DumpFault::pauseTooShort);

    if (current.dataMessages != MappingDump::numDataMessages)
        fault(DumpFault::messageCount);

    // Lay the bytes back into the record in the order they are sent.
    bytes.resize(MappingDump::numDataMessages, 0);
    // Missing bytes become zero and extra ones are dropped, so the fills below, 5 + 6 + 6 + 5 + 5
    // + 5 + 5 = 37 bytes, stay within the vector.
    auto next = bytes.begin();
    const auto fill = [&next](auto& record, size_t count)
    {
        std::copy_n(next, count, record.begin());
        next += static_cast<std::ptrdiff_t>(count);
    };
    fill(current.piano, 5);
    fill(current.suExPiMo[0], 6);
    fill(current.suExPiMo[1], 6);
    fill(current.suExPiMo[2], 5);
    fill(current.suExPiMo[3], 5);
    fill(current.ud[0], 5);
    fill(current.ud[1], 5);

    current.lastMs = timeMs;
    dumps.push_back(current);
    collecting = false;
}

void DumpDecoder::fault(DumpFault f)
{
    if (!current.has(f))
        current.faults.push_back(f);
}
