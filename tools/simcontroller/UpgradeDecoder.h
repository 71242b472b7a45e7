#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <optional>
#include <vector>

// Each way the upgrade-mode traffic can be wrong, as the controller sees it.
enum class UpgradeFault
{
    notNibbleStatus,   // a message whose status is not 9F
    badNibble,         // a data byte above 15, or not a 3-byte message
    badPreamble,       // a packet that does not start with ten 0x55
    badHeader,         // not 1D 03 00 49 after the preamble
    unknownCommand,    // a command byte other than 7F, 00, 01, 02
    badChecksum,       // the packet's checksum does not match
    badParameter,      // connect or reset with a parameter, or the wrong erase parameter
    counterOutOfOrder, // a write packet whose counter is not the next one
    writeWithoutErase, // a write packet before the erase
    wrongUpgradeId     // an upgrade request naming another product
};

enum class UpgradeCommand
{
    connect,
    erase,
    write,
    reset
};

// The second byte of the controller's acknowledgement of a command.
juce::uint8 acknowledgementCode(UpgradeCommand command);

// A packet that arrived whole and passed every check.
struct UpgradePacket
{
    UpgradeCommand command;
    int counter = 0; // write packets only
};

// The timing of the write phase: every nibble message of the write packets, in order.
struct WriteTiming
{
    int messages = 0;
    double firstMs = 0;
    double lastMs = 0;
    // The shortest time from one message to the message after the next; with the 1 ms pacing
    // every pair of messages comes at least 1 ms after the pair before.
    double shortestPairGapMs = 0;
    // The time spent inside write packets, from each packet's first message to its last.
    double insidePacketsMs = 0;
};

// Turns the nibble messages on the upgrade port into packets, checks them and keeps the image
// written so far (the "flash").
class UpgradeDecoder
{
public:
    static constexpr int payloadSize = 512;

    explicit UpgradeDecoder(int productId);

    // Starts over after the device entered upgrade mode: connect and erase are expected again.
    void beginSession();

    // Feeds one message received at `timeMs`; returns the packet it completed when that packet is
    // good. A bad packet is recorded as a fault and dropped.
    std::optional<UpgradePacket> feed(const juce::MidiMessage& message, double timeMs);

    void fault(UpgradeFault f) { faults.push_back(f); }

    const std::vector<std::uint8_t>& getFlash() const { return flash; }
    const std::vector<UpgradeFault>& getFaults() const { return faults; }
    const WriteTiming& getWriteTiming() const { return timing; }

    // The erase parameter the device expects for its product id.
    static std::uint8_t expectedEraseParameter(int productId);

private:
    void resync();
    void outOfStepFault(UpgradeFault f);
    std::optional<UpgradePacket> completePacket();
    std::optional<UpgradePacket> check(std::size_t size);
    void recordWriteTiming();
    void dropPacket();

    const int productId;
    std::vector<std::uint8_t> bytes;
    std::vector<double> times;
    bool outOfStep = false;
    bool erased = false;
    int expectedCounter = 0;
    std::vector<std::uint8_t> flash;
    std::vector<UpgradeFault> faults;
    WriteTiming timing;
    std::vector<double> lastTwoWriteTimes;
};
