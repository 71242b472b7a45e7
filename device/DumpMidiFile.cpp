/*
 * Writes a mapping dump as a standard MIDI file, and reads one back from a MIDI file or raw MIDI
 * bytes into a DecodedDump. read turns the file into timestamped messages and feeds them to
 * DumpDecoder. It accepts exactly one dump whose only faults, if any, are short pauses.
 */
#include "device/DumpMidiFile.h"

#include "device/MappingDump.h"
#include "device/RegularFile.h"

#include <cstring>
#include <optional>

namespace DumpMidiFile
{
namespace
{
// 500 ticks per quarter note at 120 beats per minute: one tick is one millisecond.
constexpr int ticksPerQuarterNote = 500;
constexpr int microsecondsPerQuarterNote = 500000;

bool isMidiFile(const juce::MemoryBlock& data)
{
    // A standard MIDI file starts with the "MThd" chunk; anything else is taken as raw bytes.
    return data.getSize() >= 4 && std::memcmp(data.getData(), "MThd", 4) == 0;
}

std::optional<std::vector<juce::MidiMessage>> midiFileMessages(const juce::MemoryBlock& data)
{
    juce::MemoryInputStream in(data, false);
    juce::MidiFile file;
    if (!file.readFrom(in, false))
        return std::nullopt;
    // Timestamps become seconds, following the file's tempo events; read turns them into
    // milliseconds.
    file.convertTimestampTicksToSeconds();

    juce::MidiMessageSequence all;
    for (int t = 0; t < file.getNumTracks(); ++t)
        all.addSequence(*file.getTrack(t), 0);
    // Tracks are merged and sorted by time so a dump split across tracks is fed in order. Meta
    // events such as tempo are left out, since the decoder ends a dump at any message that is not
    // a data message.
    all.sort();

    std::vector<juce::MidiMessage> messages;
    for (const auto* event : all)
        if (!event->message.isMetaEvent())
            messages.push_back(event->message);
    return messages;
}

// Splits a raw byte stream into messages, one every 2 ms; nullopt when a data byte has no status
// or the stream ends inside a message.
std::optional<std::vector<juce::MidiMessage>> rawMessages(const juce::MemoryBlock& data)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data.getData());
    std::vector<juce::MidiMessage> messages;
    std::vector<std::uint8_t> current;
    int wanted = 0;
    std::uint8_t runningStatus = 0;
    bool inSysEx = false;

    const auto emit = [&]
    {
        // Message n is stamped at n * spacingMs milliseconds, expressed in seconds like a
        // converted MIDI file's.
        const auto t = static_cast<double>(messages.size()) * spacingMs / 1000.0;
        messages.emplace_back(current.data(), static_cast<int>(current.size()), t);
        current.clear();
    };

    for (size_t i = 0; i < data.getSize(); ++i)
    {
        const auto b = bytes[i];
        if (b >= 0xF8)
            continue; // real-time bytes may come anywhere, even inside System Exclusive

        if (inSysEx)
        {
            if (b < 0x80)
            {
                current.push_back(b);
                continue;
            }
            // Any status byte ends System Exclusive; F7 is its own end.
            inSysEx = false;
            if (b == 0xF7)
            {
                current.push_back(b);
                emit();
                continue;
            }
            emit();
        }

        if (b == 0xF0)
        {
            inSysEx = true;
            // Running status does not carry across System Exclusive.
            runningStatus = 0;
            current.assign(1, b);
            continue;
        }

        if (b >= 0x80)
        {
            // Channel statuses (below F0) become the running status; system common ones clear it.
            runningStatus = b < 0xF0 ? b : 0;
            current.assign(1, b);
            wanted = juce::MidiMessage::getMessageLengthFromFirstByte(b);
        }
        else if (!current.empty())
            current.push_back(b);
        else if (runningStatus != 0)
        {
            // Running status: after 9F 03 0A, the bytes 05 01 make the message 9F 05 01.
            current = {runningStatus, b};
            wanted = juce::MidiMessage::getMessageLengthFromFirstByte(runningStatus);
        }
        else
            return std::nullopt;

        // A message goes out once it has the length its status byte calls for.
        if (static_cast<int>(current.size()) == wanted)
            emit();
    }

    // A channel message cut short is refused, but an unterminated System Exclusive is kept as it
    // stands.
    if (!current.empty() && !inSysEx)
        return std::nullopt;
    if (!current.empty())
        emit();
    return messages;
}

juce::String faultText(DumpFault fault)
{
    switch (fault)
    {
    case DumpFault::startMessage:
        return "no start message of a mapping dump";
    case DumpFault::messageCount:
        return "not " + juce::String(MappingDump::numDataMessages) + " data messages";
    case DumpFault::dataOutOfRange:
        return "a data message that carries no nibble";
    case DumpFault::endMessage:
        return "no end message";
    case DumpFault::pauseTooShort:
        // read never reports short pauses, so this case has no text.
        break;
    }
    return {};
}
} // namespace

bool write(const juce::File& file, int pid, int mode)
{
    juce::MidiMessageSequence track;
    // The tempo event sets 120 beats per minute, so each event time below, given in ticks, is in
    // milliseconds.
    track.addEvent(juce::MidiMessage::tempoMetaEvent(microsecondsPerQuarterNote), 0);

    const auto dump = MappingDump::messages(pid, mode);
    for (size_t i = 0; i < dump.size(); ++i)
        track.addEvent(dump[i], static_cast<double>(i) * spacingMs);

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote(ticksPerQuarterNote);
    midi.addTrack(track);

    // The data goes to a temporary file and is moved over the target only after a complete write,
    // so a failed write leaves the target file as it was.
    juce::TemporaryFile temporary(file);
    {
        juce::FileOutputStream out(temporary.getFile());
        if (!out.openedOk() || !midi.writeTo(out, 0))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

juce::Result read(const juce::File& file, DecodedDump& dump)
{
    const auto contents = RegularFile::read(file, maxReadBytes);
    if (!contents.ok())
        return juce::Result::fail(RegularFile::describe(contents.status));
    const auto& data = contents.bytes;

    const auto messages = isMidiFile(data) ? midiFileMessages(data) : rawMessages(data);
    if (!messages)
        return juce::Result::fail("neither a MIDI file nor MIDI bytes");

    DumpDecoder decoder;
    for (const auto& message : *messages)
        decoder.feed(message, message.getTimeStamp() * 1000.0);
    // A dump still open at the end of the file is ended here, with an end-message fault.
    decoder.close();

    const auto& dumps = decoder.completed();
    if (dumps.empty())
        return juce::Result::fail("holds no mapping dump");
    if (dumps.size() > 1)
        return juce::Result::fail("holds " + juce::String(dumps.size()) + " mapping dumps, not one");

    // Short pauses are tolerated; the first other fault becomes the error message.
    for (const auto fault : dumps.front().faults)
        if (fault != DumpFault::pauseTooShort)
            return juce::Result::fail(faultText(fault));

    dump = dumps.front();
    return juce::Result::ok();
}
} // namespace DumpMidiFile
