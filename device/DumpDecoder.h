#pragma once

#include "model/DeviceRecord.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// Each way a received mapping dump can be malformed.
enum class DumpFault
{
    startMessage,   // no start message, or one whose bytes are wrong
    messageCount,   // not exactly 37 data messages
    dataOutOfRange, // a data message that is not 9F with two values 0 to 15
    endMessage,     // the dump ended with something other than 9E 7F 7F
    pauseTooShort   // less than 2 ms between a data message and the next message
};

// One dump as the controller saw it, decoded back into the device record.
struct DecodedDump
{
    int productId = -1;
    int modeIndex = -1;
    PianoRecord piano{};
    PedalRecords suExPiMo{};
    std::array<std::array<std::uint8_t, 5>, 2> ud{};
    int dataMessages = 0;
    std::vector<DumpFault> faults;
    std::vector<juce::MidiMessage> messages;
    double firstMs = 0;
    double lastMs = 0;
    double shortestGapMs = 0;
    double longestGapMs = 0;

    bool isClean() const { return faults.empty(); }
    bool has(DumpFault fault) const;
    double wallMs() const { return lastMs - firstMs; }
};

// Turns a stream of messages (a controller's ordinary input, or a recorded dump) into dumps.
class DumpDecoder
{
public:
    static constexpr double minimumPauseMs = 2.0;

    // Feeds one message received at `timeMs`; returns true when it completed a dump.
    bool feed(const juce::MidiMessage& message, double timeMs);

    // Ends a dump whose end message never came, as a dump with that fault.
    void close();

    const std::vector<DecodedDump>& completed() const { return dumps; }

private:
    void begin(double timeMs);
    void addData(const juce::MidiMessage& message, double timeMs);
    void finish(double timeMs, bool endWasRight);
    void fault(DumpFault f);

    bool collecting = false;
    DecodedDump current;
    std::vector<std::uint8_t> bytes;
    double previousMs = 0;
    std::vector<DecodedDump> dumps;
};
