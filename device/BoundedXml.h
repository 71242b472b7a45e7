#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// XML parsing for text that comes from outside (mapping files, the settings value, the firmware
// list). JUCE's parser recurses once per nesting level and overflows the stack on deeply nested
// input, so the text is checked for size, element count and nesting depth before it is parsed.
// Documents with a reference that is neither one of XML's five named ones nor a valid character
// reference, a DOCTYPE, processing instructions after the document element's start, or text that
// is not valid UTF-8 are refused too: none of ours has them, and the parser can loop, recurse
// without end or read past the text on them.
namespace BoundedXml
{
constexpr juce::int64 maxBytes = 1 << 20;
constexpr int maxDepth = 16;
constexpr int maxElements = 4096;

// Null when the text is too large, too deep, has too many elements, an unknown or broken reference,
// a DOCTYPE, a processing instruction after the document element's start, broken UTF-8, or is not
// well-formed XML (an attribute given twice in one element included).
std::unique_ptr<juce::XmlElement> parse(const juce::String& text);

// The same for a file; null also when it is missing or unreadable.
std::unique_ptr<juce::XmlElement> parseFile(const juce::File& file);
} // namespace BoundedXml
