/*
 * Builds the start message by copying the nine-byte template and writing the product id and mode
 * index into it, and the fixed end message.
 */
#include "device/Messages.h"

#include "model/CtMode.h"

#include <array>

namespace Messages
{
namespace
{
constexpr std::array<std::uint8_t, 9> preSend{0xF0, 0x1D, 0x03, 0x01, 0x0D, 0x00, 0x01, 0x7F, 0xF7};
}

int startSize()
{
    return static_cast<int>(preSend.size());
}

juce::MidiMessage makeStart(int pid, int mode)
{
    auto bytes = preSend;
    // Product id 141 splits into 141 >> 7 = 1 and 141 & 0x7F = 13.
    bytes[3] = static_cast<std::uint8_t>((pid >> 7) & 0x7F);
    bytes[4] = static_cast<std::uint8_t>(pid & 0x7F);
    bytes[6] = static_cast<std::uint8_t>(CtMode(mode).getIndex() & 0x7F);
    return juce::MidiMessage(bytes.data(), startSize(), 0.0);
}

juce::MidiMessage makeEnd()
{
    return juce::MidiMessage::noteOn(15, 127, static_cast<juce::uint8>(127));
}
} // namespace Messages
