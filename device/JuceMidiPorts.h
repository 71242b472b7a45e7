#pragma once

#include "device/MidiPorts.h"

// The operating system's ports through JUCE: ALSA on Linux, CoreMIDI, Windows MIDI.
class JuceMidiPorts final : public MidiPorts
{
public:
    juce::StringArray outputNames() override;
    juce::StringArray inputNames() override;
    std::unique_ptr<MidiOut> openOutput(int index) override;
    std::unique_ptr<MidiIn> openInput(int index, juce::MidiInputCallback& callback) override;
    juce::String unavailableReason() override;
};
