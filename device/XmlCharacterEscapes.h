#pragma once

#include <juce_core/juce_core.h>

#include <string>

// JUCE's XML writer writes every character of a text as a reference when it is not printable
// ASCII, so a name holding a control character, a lone surrogate or U+FFFE/U+FFFF is written as
// "&#1;", "&#55296;" or "&#65534;", and JUCE's reader reads it back. XML forbids these references
// and expat refuses them. Before expat sees a document, each such reference is replaced by two
// private-use characters that stand for it (and the escape character itself, wherever it stands,
// is doubled); after parsing, the attribute values and texts turn them back into the character.
// Comments and processing instructions are left as they are, and so are the contents of CDATA
// sections, where a reference is no reference, apart from doubling the escape character.
namespace XmlCharacterEscapes
{
// The escape character: the last of the private-use area.
constexpr juce::juce_wchar escape = 0xF8FF;

// The document (UTF-8) with the references expat would refuse replaced. References to character 0
// or beyond U+10FFFF stay as they are: no text can hold them, and expat refuses them.
std::string carry(const std::string& document);

// An attribute value or text (UTF-8) as expat gives it, with the carried characters restored.
juce::String restore(const char* utf8, size_t length);
} // namespace XmlCharacterEscapes
