#pragma once

#include "device/DumpDecoder.h"
#include "device/VirtualMidiPorts.h"
#include "model/ControlMessages.h"
#include "tools/simcontroller/DelayedActions.h"
#include "tools/simcontroller/UpgradeDecoder.h"

#include <optional>

// A stand-in for the controller on virtual ports. In its ordinary mode it shows an output/input
// pair under the model's port name and decodes every mapping dump it receives. On the upgrade
// request it restarts into upgrade mode: the ordinary ports go, and after a short delay a pair
// named "Vorla firmware upgrade" appears, on which it takes the upload and acknowledges each good
// packet; the reset command brings it back to ordinary mode. Incoming messages are dispatched by
// mode. Its controls can be played: they send what its device record says, the factory record at
// start and then the record of the last clean dump it received.
// From the erase on, its flash holds no usable firmware until an upload has run to its end: only
// the upload's own reset, sent on the same opening of the upgrade port as its write packets,
// completes it. (A real controller checks the image itself; the simulation cannot, and takes a
// reset that comes on a port opened anew, as the closing reset after a stop does, for what it is.)
// Until then every reset, and every unplugging and plugging in, restarts it into upgrade mode.
class SimulatedController
{
public:
    enum class Mode
    {
        ordinary,
        restarting, // no ports for a moment
        upgrade,
        absent // unplugged mid-upload
    };

    static constexpr const char* upgradePortName = "Vorla firmware upgrade";

    // A packet of the upload: a command, or the write packet with that counter.
    struct UpgradePoint
    {
        UpgradeCommand command;
        int writePacket = 0;
    };

    // How the controller misbehaves in upgrade mode; by default it does not.
    struct UpgradeBehaviour
    {
        std::optional<UpgradePoint> silentFrom;    // no acknowledgement from this packet on
        std::optional<UpgradePoint> dropAnswerTo;  // this one packet is not acknowledged
        std::optional<int> vanishAfterWritePacket; // its ports go after acknowledging it
        double answerDelayMs = 0;                  // after the packet's last message
        double restartDelayMs = 300;               // ports absent while restarting
    };

    // What the controller saw in upgrade mode.
    struct UpgradeState
    {
        Mode mode = Mode::ordinary;
        int upgradeRequests = 0;
        int connects = 0;
        int erases = 0;
        int packetsWritten = 0;
        int resets = 0;
        bool erased = false; // no usable firmware: it starts in upgrade mode
        std::vector<std::uint8_t> flash;
        std::vector<UpgradeFault> faults;
        WriteTiming writeTiming;
    };

    // `productId` below 0: the product recognised from the port name.
    SimulatedController(VirtualMidiPorts& ports, const juce::String& portName = "Dravin 5 Quib",
                        int productId = -1);
    ~SimulatedController();

    juce::String getPortName() const { return portName; }
    int getProductId() const { return productId; }

    std::vector<DecodedDump> getDumps() const;
    // Waits, bounded, until at least `count` dumps have been received.
    bool waitForDumps(size_t count, int timeoutMs) const;

    void setUpgradeBehaviour(const UpgradeBehaviour& behaviour);
    UpgradeState getUpgradeState() const;
    Mode getMode() const;
    // Waits, bounded, until the controller is in `mode`.
    bool waitForMode(Mode mode, int timeoutMs) const;

    // The USB cable: unplugging takes every port of the controller away (mode absent); plugging
    // it in again shows its ordinary ports, as after power-up, or its upgrade ports while its
    // flash is erased. Each does nothing when the cable is already so.
    void unplug();
    void plugIn();

    // Plays control `cid` (1 to 7) in ordinary mode and returns what it sent on its input port, or
    // nothing (another id, or not in ordinary mode). `position` 0 to 127 is how far the control is
    // moved: the velocity of a note, the value of a controller, the pitch wheel's position (64 the
    // middle); a sustain pedal counts as trodden from 64 on. For the keyboard it is the key's note
    // at octave and transposition "0", played with velocity 100.
    std::optional<juce::MidiMessage> play(int cid, int position);

    // The record the controls play by, and its mode id.
    ControlSendsList getControlSends() const;

    // Grows with every change a report would show.
    int getChangeCount() const;

private:
    void receive(const juce::MidiMessage& message);
    void handleOrdinary(const juce::MidiMessage& message, double timeMs);
    void handleUpgrade(const juce::MidiMessage& message, double timeMs);
    bool isUpgradeRequest(const juce::MidiMessage& message);
    void answer(const UpgradePacket& packet, double timeMs);
    void restartInto(Mode next, const juce::String& oldPorts, double atMs);
    void addOrdinaryPorts();
    void addUpgradePorts();
    void changed() { ++changeCount; }

    VirtualMidiPorts& ports;
    const juce::String portName;
    const int productId;
    mutable juce::CriticalSection lock;
    Mode mode = Mode::ordinary;
    DumpDecoder decoder;
    UpgradeDecoder upgradeDecoder;
    UpgradeBehaviour behaviour;
    UpgradeState counts;
    bool silent = false;
    bool erased = false;
    int writeOpening = 0; // the opening of the upgrade output that carried the last write packet
    int changeCount = 0;
    PianoRecord record0 = piano0;
    PedalRecords record1 = suExPiMo0;
    KnobPair record2 = cb0;
    int recordMode = 0;
    DelayedActions actions; // last: its thread stops before the rest goes
};
