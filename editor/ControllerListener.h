#pragma once

#include "device/MidiPorts.h"

#include <functional>
#include <optional>

// Listens to the chosen controller: the MIDI input of the same name as the chosen output. The
// input is open only while listening is wanted (the editor's window is active) and the output is
// there, and closed otherwise, so that another program (the user's DAW) can have the port. Input
// arrives on a MIDI thread; the message thread is handed the last message received, at most
// about 30 times a second, however fast the controller sends. A SysEx that grows past
// SysExLimit::maxBytes without ending is dropped by opening the input again.
class ControllerListener final : private juce::MidiInputCallback,
                                 private juce::AsyncUpdater,
                                 private juce::Timer
{
public:
    // Both run on the message thread; `dropped` is given how many bytes of an unended SysEx were
    // dropped.
    ControllerListener(std::function<void(const juce::MidiMessage&)> heard, std::function<void(int)> dropped);
    ~ControllerListener() override;

    void setWanted(bool wanted);
    // The chosen output (empty when none) and whether it is there now. A change opens the input
    // anew: a port that went and came back is another port.
    void follow(const juce::String& outputName, bool present);

    bool isOpen() const { return input != nullptr; }

    static constexpr int handOverMs = 33;

private:
    void update();
    void close();
    void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message) override;
    void handlePartialSysexMessage(juce::MidiInput*, const juce::uint8*, int bytesSoFar, double) override;
    void handleAsyncUpdate() override;
    void timerCallback() override;

    std::function<void(const juce::MidiMessage&)> heard;
    std::function<void(int)> dropped;
    bool wanted = false;
    juce::String outputName;
    bool present = false;
    std::unique_ptr<MidiIn> input;

    juce::SpinLock latestLock;
    std::optional<juce::MidiMessage> latest;
    // The size of a SysEx past the limit, until the message thread has opened the input again.
    int overlongBytes = 0;
    // The timer runs only while messages come in, so an idle controller wakes nothing.
    bool handingOver = false;

    JUCE_DECLARE_NON_COPYABLE(ControllerListener)
};
