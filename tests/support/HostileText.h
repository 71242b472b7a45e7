#pragma once

#include <juce_core/juce_core.h>

#include <string>

// Inputs that must never hurt the program: deeply nested, huge or random.
namespace HostileText
{
inline juce::String deeplyNested(int levels, const juce::String& root = "map")
{
    std::string text = "<" + root.toStdString() + ">";
    text.reserve(static_cast<size_t>(levels) * 8 + 64);
    for (int i = 0; i < levels; ++i)
        text += "<a>";
    for (int i = 0; i < levels; ++i)
        text += "</a>";
    text += "</" + root.toStdString() + ">";
    return juce::String(text);
}

// `validXml` with megabytes of comments after its first "<controls>".
inline juce::String huge(const juce::String& validXml, int megabytes)
{
    const juce::String line("<!-- padding padding padding padding padding padding padding padding -->\n");
    const auto padding = juce::String::repeatedString(line, (megabytes << 20) / line.length() + 1);
    return validXml.replaceFirstOccurrenceOf("<controls>", "<controls>" + padding);
}

inline juce::MemoryBlock noise(size_t bytes, juce::int64 seed)
{
    juce::Random random(seed);
    juce::MemoryBlock block(bytes);
    random.fillBitsRandomly(block.getData(), block.getSize());
    return block;
}
} // namespace HostileText
