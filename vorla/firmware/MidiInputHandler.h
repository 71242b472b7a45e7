#pragma once

#include "device/MidiPorts.h"
#include "vorla/firmware/CommandPacket.h"
#include "vorla/firmware/UploadOwner.h"

#include <atomic>
#include <memory>
#include <vector>

namespace vorla
{
// Runs a firmware upload on a device's upgrade port: connect, erase, write the image packet by
// packet, reset, each stage acknowledged on the port's input. Everything but the input callback
// runs on the thread that calls it; on the message thread, waits keep the message loop running.
class MidiInputHandler : public juce::MidiInputCallback
{
public:
    explicit MidiInputHandler(UploadOwner& owner);
    ~MidiInputHandler() override;

    // Opens the input and the output whose names equal `upgradePortName` exactly.
    void start(const juce::String& upgradePortName);
    bool isOpen() const;
    // Closes the ports; does nothing when no input is open.
    void stop();

    // Reads the image. A file larger than an image can be, or unreadable, is not read at all and
    // leaves nothing to send.
    void openProgram(const juce::File& file);
    juce::Result sendProgram();

    int get_pid() const { return productId; }
    void resetStatusBits();

    void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message) override;
    void handlePartialSysexMessage(juce::MidiInput*, const juce::uint8*, int, double) override {}

    // Ends a running upload at its next wait or packet boundary with that stage's failure.
    void cancel();

private:
    juce::Result runUpload();
    juce::Result failure(const juce::String& message);
    // Sends a command packet and waits for its acknowledgement.
    bool sendCommand(juce::uint8 (&packet)[17], CommandPacing pacing, std::atomic<bool>& acknowledgement);
    bool waitFor(std::atomic<bool>& acknowledgement, int limitPolls);
    void sendWritePacket(size_t position);
    void pacingStep();

    UploadOwner& owner;
    const int productId;
    std::unique_ptr<MidiOut> output;
    std::unique_ptr<MidiIn> input;
    juce::File programFile;
    std::vector<juce::uint8> programData;

    std::atomic<bool> resetAcknowledged{false}, writeAcknowledged{false}, eraseAcknowledged{false},
        connectAcknowledged{false};
    std::atomic<bool> cancelled{false};

    // Time spent in acknowledgement waits; the write waits share it across packets.
    double waitedMs = 0;
    int pacingCounter = 0;

    JUCE_DECLARE_NON_COPYABLE(MidiInputHandler)
};
} // namespace vorla
