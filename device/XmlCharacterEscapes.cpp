#include "device/XmlCharacterEscapes.h"

#include <optional>
#include <string_view>

namespace XmlCharacterEscapes
{
namespace
{
// Where a carried character sits after the escape: controls at U+E000 + c, U+FFFE and U+FFFF at
// U+E020 and U+E021, surrogates at U+E800 + (c - U+D800).
constexpr juce::juce_wchar base = 0xE000;
constexpr juce::juce_wchar nonCharacters = base + 0x20;
constexpr juce::juce_wchar surrogates = base + 0x800;

bool isSurrogate(juce::juce_wchar c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// The character that stands for `c` after the escape, when XML forbids `c` in a reference.
std::optional<juce::juce_wchar> standIn(juce::juce_wchar c)
{
    if (c >= 1 && c < 0x20 && c != '\t' && c != '\n' && c != '\r')
        return base + c;
    if (c == 0xFFFE || c == 0xFFFF)
        return nonCharacters + (c - 0xFFFE);
    if (isSurrogate(c))
        return surrogates + (c - 0xD800);
    if (c == escape)
        return escape;
    return std::nullopt;
}

juce::juce_wchar carried(juce::juce_wchar standsIn)
{
    if (standsIn >= base && standsIn < nonCharacters)
        return standsIn - base;
    if (standsIn == nonCharacters || standsIn == nonCharacters + 1)
        return 0xFFFE + (standsIn - nonCharacters);
    return 0xD800 + (standsIn - surrogates);
}

bool carriesOne(juce::juce_wchar standsIn)
{
    return (standsIn >= base && standsIn <= nonCharacters + 1) ||
           (standsIn >= surrogates && standsIn < surrogates + 0x800);
}

void append(std::string& out, juce::juce_wchar c)
{
    char bytes[4];
    juce::CharPointer_UTF8 writer(bytes);
    writer.write(c);
    out.append(bytes, static_cast<size_t>(writer.getAddress() - bytes));
}

const std::string escapeUtf8 = []
{
    std::string bytes;
    append(bytes, escape);
    return bytes;
}();

// The character of a reference "&#...;" at the start of `text`, and the reference's length;
// nothing when it is not a whole reference to a character from 1 to U+10FFFF.
std::optional<std::pair<juce::juce_wchar, size_t>> reference(std::string_view text)
{
    if (text.substr(0, 2) != "&#")
        return std::nullopt;
    const bool hex = text.size() > 2 && text[2] == 'x';
    size_t at = hex ? 3 : 2;
    const size_t firstDigit = at;
    juce::juce_wchar value = 0;
    for (; at < text.size() && text[at] != ';'; ++at)
    {
        const int digit =
            hex ? juce::CharacterFunctions::getHexDigitValue(static_cast<juce::juce_wchar>(text[at]))
                : (juce::CharacterFunctions::isDigit(text[at]) ? text[at] - '0' : -1);
        if (digit < 0)
            return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<juce::juce_wchar>(digit);
        if (value > 0x10FFFF)
            return std::nullopt;
    }
    if (at == firstDigit || at == text.size() || value == 0)
        return std::nullopt;
    return std::make_pair(value, at + 1);
}

// Copies `section` with the escape character doubled.
void copyDoublingEscapes(std::string& out, std::string_view content)
{
    for (size_t at = 0; at < content.size();)
    {
        const auto next = content.find(escapeUtf8, at);
        const auto end = next == std::string_view::npos ? content.size() : next + escapeUtf8.size();
        out.append(content.substr(at, end - at));
        if (next != std::string_view::npos)
            out.append(escapeUtf8);
        at = end;
    }
}

// The length of a comment, processing instruction or CDATA section at the start of `text` (to
// the end of the text when it is not closed), and whether its content is text of the document.
std::optional<std::pair<size_t, bool>> section(std::string_view text)
{
    struct Kind
    {
        std::string_view open, close;
        bool isText;
    };
    for (const auto& kind :
         {Kind{"<!--", "-->", false}, Kind{"<?", "?>", false}, Kind{"<![CDATA[", "]]>", true}})
        if (text.substr(0, kind.open.size()) == kind.open)
        {
            const auto close = text.find(kind.close, kind.open.size());
            return std::make_pair(close == std::string_view::npos ? text.size() : close + kind.close.size(),
                                  kind.isText);
        }
    return std::nullopt;
}
} // namespace

std::string carry(const std::string& document)
{
    const std::string_view text(document);
    std::string out;
    out.reserve(document.size());
    size_t copied = 0;
    for (size_t at = 0; at < text.size();)
    {
        const auto c = text[at];
        if (c != '<' && c != '&' &&
            (c != escapeUtf8.front() || text.compare(at, escapeUtf8.size(), escapeUtf8) != 0))
        {
            ++at;
            continue;
        }
        out.append(text.substr(copied, at - copied));
        if (const auto found = section(text.substr(at)))
        {
            const auto [length, isText] = *found;
            if (isText)
                copyDoublingEscapes(out, text.substr(at, length));
            else
                out.append(text.substr(at, length));
            at += length;
        }
        else if (const auto ref = reference(text.substr(at)); ref && standIn(ref->first))
        {
            out.append(escapeUtf8);
            append(out, *standIn(ref->first));
            at += ref->second;
        }
        else if (c != '<' && c != '&')
        {
            out.append(escapeUtf8).append(escapeUtf8);
            at += escapeUtf8.size();
        }
        else
        {
            out.push_back(c);
            ++at;
        }
        copied = at;
    }
    out.append(text.substr(copied));
    return out;
}

juce::String restore(const char* utf8, size_t length)
{
    const auto text = juce::String::fromUTF8(utf8, static_cast<int>(length));
    if (!text.containsChar(escape))
        return text;

    juce::String restored;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == escape && !p.isEmpty() && (*p == escape || carriesOne(*p)))
        {
            const auto standsIn = p.getAndAdvance();
            restored += standsIn == escape ? escape : carried(standsIn);
        }
        else
        {
            restored += c;
        }
    }
    return restored;
}
} // namespace XmlCharacterEscapes
