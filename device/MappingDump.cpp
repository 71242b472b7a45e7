/*
 * Flattens the device record into the 37 dump bytes and makes each a channel-16 note-on, either as
 * a message list or sent live with a pause after each byte.
 */
#include "device/MappingDump.h"

#include "device/Messages.h"
#include "device/PacingThread.h"
#include "device/PrecisePause.h"
#include "model/DeviceRecord.h"
#include "model/MessageTypes.h"

namespace MappingDump
{
std::array<std::uint8_t, numDataMessages> recordBytes()
{
    std::array<std::uint8_t, numDataMessages> bytes{};
    auto next = bytes.begin();
    const auto take = [&next](const auto& record, size_t count)
    { next = std::copy_n(record.begin(), count, next); };

    // The first two pedal records give six bytes and the others five: 5 + 6 + 6 + 5 + 5 + 5 + 5 =
    // 37, filling the array exactly.
    take(piano, 5);
    take(suExPiMo[0], 6);
    take(suExPiMo[1], 6);
    take(suExPiMo[2], 5);
    take(suExPiMo[3], 5);
    take(ud[0], 5);
    take(ud[1], 5);
    return bytes;
}

juce::MidiMessage makeData(std::uint8_t byte)
{
    int hi = 0;
    int lo = 0;
    splitValue(byte, hi, lo);
    return juce::MidiMessage(0x9F, hi, lo);
}

std::vector<juce::MidiMessage> messages(int pid, int mode)
{
    std::vector<juce::MidiMessage> dump{Messages::makeStart(pid, mode)};
    for (const auto byte : recordBytes())
        dump.push_back(makeData(byte));
    dump.push_back(Messages::makeEnd());
    return dump;
}

bool send(MidiOut& out, int pid, int mode)
{
    // Taken before the pacing thread starts: the record belongs to the calling thread.
    const auto bytes = recordBytes();
    // runToEnd waits for the thread, so `out` and `bytes`, captured by reference, outlive the
    // sending.
    PacingThread pacer(
        [&out, &bytes, pid, mode]
        {
            out.sendMessageNow(Messages::makeStart(pid, mode));

            juce::MidiBuffer buffer;
            for (const auto byte : bytes)
            {
                // Each byte goes as its own one-event block, so the 2 ms pause falls after every
                // data message: 37 pauses make the 74 ms.
                buffer.addEvent(makeData(byte), 0);
                out.sendBlockOfMessagesNow(buffer);
                buffer.clear();
                precisePause(pauseMs);
            }

            out.sendMessageNow(Messages::makeEnd());
        });
    return pacer.runToEnd();
}
} // namespace MappingDump
