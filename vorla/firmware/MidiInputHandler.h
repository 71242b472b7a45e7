#pragma once

#include "device/MidiPorts.h"
#include "vorla/firmware/CommandPacket.h"
#include "vorla/firmware/UploadClock.h"
#include "vorla/firmware/UploadOwner.h"

#include <atomic>
#include <memory>
#include <variant>
#include <vector>

namespace vorla
{
// Runs a firmware upload on a device's upgrade port: connect, erase, write the image packet by
// packet, reset, each stage acknowledged on the port's input. The sending and its pauses run on a
// pacing thread of their own (realtime where the system grants it); the thread that calls
// sendProgram() waits for it and receives the owner's reports, in order. On the message thread the
// message loop keeps running meanwhile, so windows repaint and a close is seen at once.
class MidiInputHandler : public juce::MidiInputCallback
{
public:
    // The upload's pauses and waits run on `clock`.
    explicit MidiInputHandler(UploadOwner& owner, UploadClock& clock = UploadClock::system());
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
    // Whether sendProgram()'s upload still runs: false as soon as its pacing thread is done, before
    // sendProgram() returns. Any thread.
    bool isUploading() const { return uploadRunning; }
    // Whether the last upload's pacing thread had realtime scheduling.
    bool wasPacedInRealtime() const { return pacedInRealtime; }

    // The product of the owner as it is now: the device chosen last.
    int get_pid() const { return owner.getProductId(); }
    void resetStatusBits();

    void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message) override;
    void handlePartialSysexMessage(juce::MidiInput*, const juce::uint8*, int, double) override {}

    // Ends a running upload at its next wait or packet boundary with that stage's failure. Any thread.
    void cancel();

private:
    struct Progress
    {
        int done, total;
    };
    using Report = std::variant<Progress, juce::String>;

    juce::Result runUpload(juce::uint8 eraseParameter);
    void report(Report item);
    void deliverReports();
    juce::Result failure(const juce::String& message);
    // Sends a command packet and waits for its acknowledgement.
    bool sendCommand(juce::uint8 (&packet)[17], CommandPacing pacing, std::atomic<bool>& acknowledgement);
    bool waitFor(std::atomic<bool>& acknowledgement, int limitPolls);
    void sendWritePacket(size_t position);
    void pacingStep();

    UploadOwner& owner;
    UploadClock& clock;
    std::unique_ptr<MidiOut> output;
    std::unique_ptr<MidiIn> input;
    juce::File programFile;
    std::vector<juce::uint8> programData;

    std::atomic<bool> resetAcknowledged{false}, writeAcknowledged{false}, eraseAcknowledged{false},
        connectAcknowledged{false};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> uploadRunning{false};
    juce::WaitableEvent acknowledgementOrCancel;
    // Set while a realtime upload runs: the thread that delivers the answers takes realtime too.
    std::atomic<bool> raiseInputThread{false};

    // What the pacing thread has for the owner, not yet delivered.
    juce::CriticalSection reportLock;
    std::vector<Report> reports;
    juce::WaitableEvent reportsWaiting;
    bool pacedInRealtime = false;

    // Pacing thread only. Time spent in acknowledgement waits; the write waits share it across
    // packets.
    double waitedMs = 0;
    int pacingCounter = 0;

    JUCE_DECLARE_NON_COPYABLE(MidiInputHandler)
};
} // namespace vorla
