#pragma once

#include "device/VirtualMidiPorts.h"
#include "tools/simcontroller/DumpDecoder.h"

// A stand-in for the controller on virtual ports. In its ordinary mode it shows an output/input
// pair under the model's port name and decodes every mapping dump it receives. Incoming messages
// are dispatched by mode, so further modes plug in beside the ordinary one.
class SimulatedController
{
public:
    enum class Mode
    {
        ordinary
    };

    SimulatedController(VirtualMidiPorts& ports, const juce::String& portName = "Dravin 5 Quib");
    ~SimulatedController();

    juce::String getPortName() const { return portName; }

    std::vector<DecodedDump> getDumps() const;
    // Waits, bounded, until at least `count` dumps have been received.
    bool waitForDumps(size_t count, int timeoutMs) const;

private:
    void receive(const juce::MidiMessage& message);
    void handleOrdinary(const juce::MidiMessage& message, double timeMs);

    VirtualMidiPorts& ports;
    const juce::String portName;
    mutable juce::CriticalSection lock;
    Mode mode = Mode::ordinary;
    DumpDecoder decoder;
};
