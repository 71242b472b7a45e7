/*
 * Tests DumpDecoder by feeding it timestamped MIDI messages and reading back the DecodedDump
 * records it completes. Stream builds one well-formed dump of the factory record: a start message,
 * one data message per record byte and an end message, 3 ms apart. Each case spoils one aspect of
 * it and expects a single dump carrying the matching DumpFault. A final test checks that a new
 * start arriving before an end closes the unfinished dump and begins a clean one.
 */
#include "device/MappingDump.h"
#include "device/Messages.h"
#include "model/DeviceRecord.h"
#include "device/DumpDecoder.h"

#include <gtest/gtest.h>

namespace
{
// A well-formed dump of the factory record, 3 ms between messages, that a case then spoils.
struct Stream
{
    std::vector<juce::MidiMessage> messages;
    std::vector<double> times;

    static Stream wellFormed()
    {
        // Resets the record first, so recordBytes yields the factory bytes rather than whatever
        // record is current.
        restoreFactoryRecord();
        Stream s;
        s.messages.push_back(Messages::makeStart(143, 2));
        for (const auto byte : MappingDump::recordBytes())
            s.messages.push_back(MappingDump::makeData(byte));
        s.messages.push_back(Messages::makeEnd());
        // Message i is stamped 1000 + 3i ms, so consecutive messages are exactly 3 ms apart.
        for (size_t i = 0; i < s.messages.size(); ++i)
            s.times.push_back(1000.0 + 3.0 * static_cast<double>(i));
        return s;
    }

    std::vector<DecodedDump> decode() const
    {
        // A fresh decoder per call keeps cases independent. messages[i] is paired with times[i],
        // so every spoil must keep both vectors the same length.
        DumpDecoder decoder;
        for (size_t i = 0; i < messages.size(); ++i)
            decoder.feed(messages[i], times[i]);
        return decoder.completed();
    }
};

const juce::MidiMessage& badStartMessage()
{
    // Nine bytes the decoder must not accept as a start message; the message is built once and
    // returned by reference.
    static const std::uint8_t bytes[] = {0xF0, 0x1D, 0x04, 0x01, 0x0F, 0x00, 0x03, 0x7F, 0xF7};
    static const juce::MidiMessage message(bytes, 9);
    return message;
}
} // namespace

TEST(DumpDecoder, WellFormedDumpDecodesCleanly)
{
    const auto dumps = Stream::wellFormed().decode();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_TRUE(dumps[0].isClean());
    EXPECT_EQ(dumps[0].productId, 143);
    EXPECT_EQ(dumps[0].modeIndex, 3);
    EXPECT_EQ(dumps[0].piano, piano0);
    // With 37 data messages plus start and end there are 39 messages and 38 gaps of 3 ms, so
    // wallMs is 114 and the shortest gap is 3.
    EXPECT_EQ(dumps[0].dataMessages, 37);
    EXPECT_DOUBLE_EQ(dumps[0].shortestGapMs, 3.0);
    EXPECT_DOUBLE_EQ(dumps[0].wallMs(), 3.0 * 38);
}

TEST(DumpDecoder, RecordsEachWayADumpCanBeMalformed)
{
    struct Case
    {
        const char* name;
        std::function<void(Stream&)> spoil;
        DumpFault expected;
    };
    const Case cases[] = {
        {"no start message",
         [](Stream& s)
         {
             // Copied, not erased: JUCE's move assignment would leak the start message's storage.
             s.messages = std::vector<juce::MidiMessage>(s.messages.begin() + 1, s.messages.end());
             s.times.erase(s.times.begin());
         },
         DumpFault::startMessage},
        {"wrong start bytes", [](Stream& s) { s.messages[0] = badStartMessage(); }, DumpFault::startMessage},
        {"one data message missing",
         [](Stream& s)
         {
             // Index 5 is removed from both vectors, leaving 36 data messages.
             s.messages.erase(s.messages.begin() + 5);
             s.times.erase(s.times.begin() + 5);
         },
         DumpFault::messageCount},
        {"one data message too many",
         [](Stream& s)
         {
             s.messages.insert(s.messages.begin() + 5, MappingDump::makeData(0));
             // Index 4 is stamped 1012 and the old index 5 is stamped 1015, so 1012.5 keeps the
             // times ascending.
             s.times.insert(s.times.begin() + 5, 1012.5);
         },
         DumpFault::messageCount},
        {"data byte above 15", [](Stream& s) { s.messages[3] = juce::MidiMessage(0x9F, 0x10, 0x00); },
         DumpFault::dataOutOfRange},
        {"wrong end message", [](Stream& s) { s.messages.back() = juce::MidiMessage(0x9E, 0x7F, 0x7E); },
         DumpFault::endMessage},
        {"pause below 2 ms", [](Stream& s) { s.times[10] = s.times[9] + 1.5; }, DumpFault::pauseTooShort},
        {"end sent right after the last data",
         [](Stream& s) { s.times.back() = s.times[s.times.size() - 2] + 0.2; }, DumpFault::pauseTooShort},
    };

    for (const auto& c : cases)
    {
        // A new stream per case stops spoils from piling up. has() is checked rather than an exact
        // fault, since one spoil may also raise others.
        auto stream = Stream::wellFormed();
        c.spoil(stream);
        const auto dumps = stream.decode();
        ASSERT_EQ(dumps.size(), 1u) << c.name;
        EXPECT_TRUE(dumps[0].has(c.expected)) << c.name;
    }
}

TEST(DumpDecoder, NewStartBeforeTheEndClosesTheOldDump)
{
    auto first = Stream::wellFormed();
    // The first stream loses its end message. The second is shifted 2000 ms later, so it starts at
    // 3000, after the first stream's last message at 1111.
    first.messages.pop_back();
    first.times.pop_back();
    auto second = Stream::wellFormed();

    DumpDecoder decoder;
    for (size_t i = 0; i < first.messages.size(); ++i)
        decoder.feed(first.messages[i], first.times[i]);
    for (size_t i = 0; i < second.messages.size(); ++i)
        decoder.feed(second.messages[i], 2000 + second.times[i]);

    ASSERT_EQ(decoder.completed().size(), 2u);
    EXPECT_TRUE(decoder.completed()[0].has(DumpFault::endMessage));
    EXPECT_TRUE(decoder.completed()[1].isClean());
}
