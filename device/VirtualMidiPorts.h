#pragma once

#include "device/MidiPorts.h"

#include <functional>
#include <map>

// In-process MIDI ports for tests and the simulator build. A device side registers ports under a
// name: what the program sends on an output port reaches the port's receiver at once, on the
// sending thread; what the device side sends to an input port reaches the program's open input on
// a delivery thread of its own, as the operating system's ports do.
class VirtualMidiPorts final : public MidiPorts
{
public:
    using Receiver = std::function<void(const juce::MidiMessage&)>;

    VirtualMidiPorts();
    ~VirtualMidiPorts() override;

    // Adds an output port that the program can open; `receiver` gets every message sent on it.
    void addOutput(const juce::String& name, Receiver receiver);
    // Adds an input port that the program can open.
    void addInput(const juce::String& name);
    // Removes every port of that name; open handles stay valid but go quiet.
    void removePorts(const juce::String& name);
    // Makes opening the named output fail (as when another program holds it).
    void setOutputRefusesToOpen(const juce::String& name, bool refuses);
    // Makes the ports report the system's MIDI as unavailable for `reason` (empty: available).
    void setUnavailableReason(const juce::String& reason);

    // Queues a message for the program's open inputs of that name.
    void sendToInput(const juce::String& name, const juce::MidiMessage& message);

    // Hands the program's open inputs of that name a SysEx not ended yet, as far as it has come, as
    // JUCE does while it gathers one.
    void sendPartialSysExToInput(const juce::String& name, const juce::MemoryBlock& bytesSoFar);

    // How many of the program's inputs of that name are open now.
    int countOpenInputs(const juce::String& name);

    // Blocks until every queued input message has been handed to the program's callbacks.
    bool waitUntilDelivered(int timeoutMs);

    // How many times the program has opened an output of that name so far.
    int outputOpenings(const juce::String& name) const;

    juce::StringArray outputNames() override;
    juce::StringArray inputNames() override;
    std::unique_ptr<MidiOut> openOutput(int index) override;
    std::unique_ptr<MidiIn> openInput(int index, juce::MidiInputCallback& callback) override;
    juce::String unavailableReason() override;

    struct State;

private:
    std::shared_ptr<State> state;
};
