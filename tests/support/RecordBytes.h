#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// Hex text of a run of bytes, "90 08 08 00 F0", for readable assertions.
template <typename Bytes> juce::String hexOf(const Bytes& bytes)
{
    juce::StringArray parts;
    for (const auto b : bytes)
        parts.add(juce::String::toHexString(static_cast<int>(static_cast<std::uint8_t>(b)))
                      .paddedLeft('0', 2)
                      .toUpperCase());
    return parts.joinIntoString(" ");
}

// The same for a MIDI message's bytes, status byte first.
inline juce::String hexOf(const juce::MidiMessage& message)
{
    return hexOf(
        std::vector<std::uint8_t>(message.getRawData(), message.getRawData() + message.getRawDataSize()));
}
