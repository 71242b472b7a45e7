#include "device/BoundedXml.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace BoundedXml
{
namespace
{
// Skips past `terminator` from `pos`; npos when it never comes.
size_t skipPast(std::string_view text, size_t pos, std::string_view terminator)
{
    const auto end = text.find(terminator, pos);
    return end == std::string_view::npos ? end : end + terminator.size();
}

// End of a tag starting at `pos` ('<'), honouring quoted attribute values; npos if unterminated.
size_t endOfTag(std::string_view text, size_t pos)
{
    char quote = 0;
    for (auto i = pos + 1; i < text.size(); ++i)
    {
        const auto c = text[i];
        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
            return i;
    }
    return std::string_view::npos;
}

// Where the document element starts: the first tag that is neither a declaration nor a
// processing instruction.
size_t startOfDocumentElement(std::string_view text)
{
    for (auto pos = text.find('<'); pos != std::string_view::npos; pos = text.find('<', pos + 1))
        if (pos + 1 < text.size() && text[pos + 1] != '?' && text[pos + 1] != '!')
            return pos;
    return std::string_view::npos;
}

// Whether a character reference ("&#" then decimal, or 'x' and hexadecimal, digits, then ';') starts
// at `pos`, whole and naming a character XML allows.
bool isCharacterReference(std::string_view text, size_t pos)
{
    auto first = pos + 2;
    const bool hex = first < text.size() && (text[first] == 'x' || text[first] == 'X');
    first += hex ? 1 : 0;

    const auto end = text.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789", first);
    if (end == std::string_view::npos || text[end] != ';' || end == first || end - first > 7)
        return false;

    const auto code = std::stol(std::string(text.substr(first, end - first)), nullptr, hex ? 16 : 10);
    return code != 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

// Whether every '&' starts one of XML's five named references or a valid character reference.
// JUCE's parser steps over whatever ends a broken character reference, the end of the text
// included, puts any number it reads into the text as a character, and parses what an unknown
// reference names as elements.
bool referencesAreValid(std::string_view text)
{
    static constexpr std::string_view named[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
    for (auto pos = text.find('&'); pos != std::string_view::npos; pos = text.find('&', pos + 1))
    {
        const auto rest = text.substr(pos);
        const bool isNamed = std::any_of(std::begin(named), std::end(named),
                                         [&](auto name) { return rest.rfind(name, 0) == 0; });
        if (!isNamed && !(rest.rfind("&#", 0) == 0 && isCharacterReference(text, pos)))
            return false;
    }
    return true;
}

// Counts elements and their nesting the way a recursive parser would descend into them.
bool withinLimits(std::string_view text)
{
    if (!referencesAreValid(text))
        return false;

    // Past the document element's start, a processing instruction followed by text sends JUCE's
    // parser round the same place for ever.
    const auto root = startOfDocumentElement(text);
    if (root != std::string_view::npos && text.find("<?", root) != std::string_view::npos)
        return false;

    int depth = 0;
    int elements = 0;
    size_t pos = 0;

    while ((pos = text.find('<', pos)) != std::string_view::npos)
    {
        const auto rest = text.substr(pos);
        if (rest.rfind("<!--", 0) == 0)
            pos = skipPast(text, pos + 4, "-->");
        else if (rest.rfind("<![CDATA[", 0) == 0)
            pos = skipPast(text, pos + 9, "]]>");
        else if (rest.rfind("<?", 0) == 0)
            pos = skipPast(text, pos + 2, "?>");
        else if (rest.rfind("<!DOCTYPE", 0) == 0)
            return false; // its entities can expand into themselves and recurse without end
        else
        {
            const auto end = endOfTag(text, pos);
            if (end == std::string_view::npos)
                return true; // unterminated: the parser refuses it without descending further
            const bool closing = rest.size() > 1 && rest[1] == '/';
            const bool declaration = rest.size() > 1 && rest[1] == '!';
            const bool selfClosing = text[end - 1] == '/';

            if (closing)
                depth = std::max(0, depth - 1);
            else if (!declaration)
            {
                if (++elements > maxElements)
                    return false;
                if (!selfClosing && ++depth > maxDepth)
                    return false;
            }
            pos = end + 1;
        }

        if (pos == std::string_view::npos)
            return true;
    }
    return true;
}
// XML forbids an attribute twice in one element; JUCE keeps both, reads the first and writes the last.
bool hasDuplicateAttributes(const juce::XmlElement& element)
{
    std::set<juce::String> names;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (!names.insert(element.getAttributeName(i)).second)
            return true;

    for (const auto* child : element.getChildIterator())
        if (hasDuplicateAttributes(*child))
            return true;
    return false;
}
} // namespace

std::unique_ptr<juce::XmlElement> parse(const juce::String& text)
{
    const auto utf8 = text.toStdString();
    if (static_cast<juce::int64>(utf8.size()) > maxBytes || !withinLimits(utf8))
        return nullptr;
    // JUCE keeps the bytes of a settings value as it read them; the parser steps over a broken
    // sequence past the end of the text.
    if (!juce::CharPointer_UTF8::isValidString(utf8.data(), static_cast<int>(utf8.size())))
        return nullptr;

    auto document = juce::XmlDocument::parse(text);
    if (document != nullptr && hasDuplicateAttributes(*document))
        return nullptr;
    return document;
}

std::unique_ptr<juce::XmlElement> parseFile(const juce::File& file)
{
    if (!file.existsAsFile() || file.getSize() > maxBytes)
        return nullptr;

    juce::MemoryBlock data;
    if (!file.loadFileAsData(data))
        return nullptr;
    return parse(juce::String::createStringFromData(data.getData(), static_cast<int>(data.getSize())));
}
} // namespace BoundedXml
