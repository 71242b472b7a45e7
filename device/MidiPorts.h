#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

// An open output port.
class MidiOut
{
public:
    virtual ~MidiOut() = default;
    virtual void sendMessageNow(const juce::MidiMessage& message) = 0;
    virtual void sendBlockOfMessagesNow(const juce::MidiBuffer& buffer) = 0;
};

// An open input port; it calls its callback on a thread of its own while started.
class MidiIn
{
public:
    virtual ~MidiIn() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
};

// The operating system's MIDI ports, as the program sees them. Every place that lists, opens or
// sends on a port goes through here, so that tests and the simulator can put their own ports in.
class MidiPorts
{
public:
    virtual ~MidiPorts() = default;

    // Port names in the system's order.
    virtual juce::StringArray outputNames() = 0;
    virtual juce::StringArray inputNames() = 0;

    // `index` is a place in the list of names this thread read last. Null when the port does not
    // open, or is no longer there.
    virtual std::unique_ptr<MidiOut> openOutput(int index) = 0;
    virtual std::unique_ptr<MidiIn> openInput(int index, juce::MidiInputCallback& callback) = 0;

    // Why the system offers no ports at all, in its own words (the MIDI service does not open);
    // empty when it works. Meant for explaining empty lists, so it may take as long as a fresh open.
    virtual juce::String unavailableReason() { return {}; }

    // The JUCE-backed ports, unless a replacement is installed.
    static MidiPorts& system();

    // Installs `ports` as the system's ports (not owned); null restores the JUCE-backed ones.
    static void replaceSystem(MidiPorts* ports);
};

// Installs a replacement for its lifetime.
class ScopedMidiPortsReplacement
{
public:
    explicit ScopedMidiPortsReplacement(MidiPorts& ports) { MidiPorts::replaceSystem(&ports); }
    ~ScopedMidiPortsReplacement() { MidiPorts::replaceSystem(nullptr); }
    ScopedMidiPortsReplacement(const ScopedMidiPortsReplacement&) = delete;
    ScopedMidiPortsReplacement& operator=(const ScopedMidiPortsReplacement&) = delete;
};
