#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// XML parsing for text that comes from outside (mapping files, the settings value, the firmware
// list), through expat, which checks that it is well-formed (references, attributes given twice,
// UTF-8) and does not recurse. On top of it the document is bounded in size, element count and
// nesting depth, and a DOCTYPE or a processing instruction inside the document is refused: none of
// ours has either. The text is read as UTF-8 whatever its declaration says.
//
// What JUCE's own parser, used before, read from the files and settings the program wrote is read
// as before: white space and byte-order marks before the declaration, anything after the document
// element (ignored) and references to characters XML forbids that JUCE's writer writes for a
// control character in a name (XmlCharacterEscapes). A raw '<' in an attribute value, which
// JUCE's writer never writes, stays refused.
namespace BoundedXml
{
constexpr juce::int64 maxBytes = 1 << 20;
constexpr int maxDepth = 16;
constexpr int maxElements = 4096;

// Null when the text is too large, nests elements deeper than maxDepth (the document element is
// the first level), has more than maxElements elements, a DOCTYPE or a processing instruction
// after the document element's start, or is not well-formed XML.
std::unique_ptr<juce::XmlElement> parse(const juce::String& text);

// The same for bytes from a file or the network, read as JUCE reads text: UTF-8 (a byte-order
// mark skipped), UTF-16 with a byte-order mark, else Windows-1252.
std::unique_ptr<juce::XmlElement> parseBytes(const juce::MemoryBlock& bytes);

// The same for a file; null also when it is missing, unreadable or not a regular file.
std::unique_ptr<juce::XmlElement> parseFile(const juce::File& file);
} // namespace BoundedXml
