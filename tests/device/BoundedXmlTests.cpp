/*
 * Checks that BoundedXml::parse and parseBytes return an element for every document JUCE's own
 * parser read from the program's files, and null for input that is malformed, oversized, too
 * deeply nested or built to make a parser expand or recurse. The limits are tested at their edges,
 * so one step inside each refused case must still parse. Character references are tested closely:
 * complete or cut off, hexadecimal or decimal, in range or beyond the last character. A round trip
 * then checks that each name JUCE's writer writes, including names with
 * XmlCharacterEscapes::escape, reads back unchanged.
 */
#include "device/BoundedXml.h"
#include "device/XmlCharacterEscapes.h"
#include "tests/support/HostileText.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Appends code points one at a time, so characters a literal can't easily spell, such as character
// 1 or a lone surrogate, still get into the text; {0x1f, 8} gives a two-character string.
juce::String charactersOf(std::initializer_list<juce::juce_wchar> characters)
{
    juce::String text;
    for (const auto c : characters)
        text += c;
    return text;
}
} // namespace

TEST(BoundedXml, ParsesOrdinaryDocuments)
{
    // The comment, the '>' inside a quoted attribute value, the single-quoted id and the CDATA
    // full of angle brackets must not add elements, so controls ends with exactly two children.
    const auto xml =
        BoundedXml::parse("<?xml version=\"1.0\"?><!-- note --><map a=\"x>y\"><controls><control id=\"1\"/>"
                          "<control id='2'>text <![CDATA[<not><an><element>]]></control></controls></map>");
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getChildByName("controls")->getNumChildElements(), 2);
}

TEST(BoundedXml, RefusesWhatCouldExhaustTheParser)
{
    // Each text must give null, and its name is streamed into a failing expectation. Several sit
    // just over a limit: deeplyNested(maxDepth) is refused while maxDepth - 1 is accepted below,
    // maxElements + 1 empty elements exceed the element count, and 2^20 + 1 spaces inside <map>
    // exceed a megabyte.
    const std::pair<const char*, juce::String> refused[] = {
        {"100,000 nested elements", HostileText::deeplyNested(100000)},
        {"one level past the limit", HostileText::deeplyNested(BoundedXml::maxDepth)},
        {"too many elements",
         "<map>" + juce::String::repeatedString("<a/>", BoundedXml::maxElements + 1) + "</map>"},
        {"more than a megabyte", "<map>" + juce::String::repeatedString(" ", (1 << 20) + 1) + "</map>"},
        {"a processing instruction followed by text inside an element", "<map><?x?>text</map>"},
        {"one after text inside an element", "<map><a/>text<?x?>more</map>"},
        {"one in what a scanner would take for an attribute value",
         "<list><item pid=\"94\" na<?xml versi\" encoding=\"UTF-7\"?>\n<list><?x?>x</list>"},
        {"broken UTF-8 at the end", "<map name=\"" + juce::String::fromUTF8("\xf0", 1) + "\"/>"},
        {"entities that expand into themselves", "<!DOCTYPE map [<!ENTITY e \"x&e;\">]><map name=\"&e;\"/>"},
        {"a DOCTYPE", "<!DOCTYPE map><map/>"},
        {"a hexadecimal character reference cut off by the end", "<map>&#X"},
        {"one with a capital X, which XML does not know", "<map>&#X2a;</map>"},
        {"one without its semicolon", "<map>&#x41 </map>"},
        {"one beyond the last character", "<map>&#x3133333B;</map>"},
        {"a decimal one beyond the last character", "<map>&#1114112;</map>"},
        {"a raw '<' in an attribute value, which JUCE's writer never writes", "<map name=\"a<b\"/>"},
        {"character zero", "<map a=\"&#0;\"/>"},
        {"no digits", "<map>&#<a/></map>"},
        {"a reference of no known name", "<list>&<lst>\x1f;</list>"},
        {"a named reference without its semicolon", "<map name=\"a &amp b\"/>"},
        {"not well-formed", "<map><controls></map>"},
        {"an attribute twice in a nested element",
         "<map><controls><control id=\"4\" type=\"cc\" type=\"pitch\"/></controls></map>"},
        {"empty", ""},
    };
    for (const auto& [name, text] : refused)
        EXPECT_EQ(BoundedXml::parse(text), nullptr) << name;

    // The accepted counterparts: nesting one level shallower than the refused case, references
    // that are whole, leading zeros that must not push a value out of range, and processing
    // instructions that come before the document element rather than inside it.
    EXPECT_NE(BoundedXml::parse(HostileText::deeplyNested(BoundedXml::maxDepth - 1)), nullptr)
        << "the deepest nesting that is still accepted";
    EXPECT_NE(BoundedXml::parse("<map name=\"&#x41;&#65;&amp;&lt;&gt;&quot;&apos;\">&#x2a;</map>"), nullptr)
        << "whole references";
    EXPECT_NE(BoundedXml::parse("<map>&#x000000041;</map>"), nullptr)
        << "a character reference with leading zeros";
    EXPECT_NE(BoundedXml::parse("<?xml version=\"1.0\"?>\n<?note?><map/>"), nullptr)
        << "processing instructions before the document element";
}

TEST(BoundedXml, ReadsWhatJucesOwnParserReadFromTheProgramsFiles)
{
    // The UTF-8 encoding of the byte-order mark, placed both before the white space and after it.
    const auto bom = juce::String::fromUTF8("\xef\xbb\xbf");
    const auto escape = XmlCharacterEscapes::escape;
    // The name attribute is compared after parsing. References to control characters, U+FFFE,
    // U+FFFF and lone surrogates must come back as those characters. A reference to the escape
    // character and the raw escape character both read as that one character. Anything after the
    // first document element, even a second element or broken markup, is ignored.
    const std::tuple<const char*, juce::String, juce::String> accepted[] = {
        {"a line break before the declaration",
         "\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map name=\"a\"/>", "a"},
        {"white space and byte-order marks before it",
         bom + " \t\r\n" + bom + "<?xml version=\"1.0\"?><map name=\"a\"/>", "a"},
        {"a control character as JUCE's writer writes it", "<map name=\"Cubase&#1;\"/>",
         "Cubase" + charactersOf({1})},
        {"the same in hexadecimal", "<map name=\"&#x1f;&#x8;\"/>", charactersOf({0x1f, 8})},
        {"U+FFFE and U+FFFF", "<map name=\"&#65534;&#65535;\"/>", charactersOf({0xfffe, 0xffff})},
        {"lone surrogates", "<map name=\"&#55296;&#57343;\"/>", charactersOf({0xd800, 0xdfff})},
        {"the escape character as a reference and as it is, then a control character",
         "<map name=\"&#63743;" + charactersOf({escape}) + "&#2;\"/>", charactersOf({escape, escape, 2})},
        {"the characters that stand in, without the escape", "<map name=\"&#57345;&#57376;&#59392;\"/>",
         charactersOf({0xe001, 0xe020, 0xe800})},
        {"anything after the document element", "<map name=\"a\"/>\n<!-- x -->junk <open &#1; <!DOCTYPE x>",
         "a"},
        {"a second document element", "<map name=\"a\"/><map name=\"b\"/>", "a"},
    };
    for (const auto& [what, text, name] : accepted)
    {
        const auto xml = BoundedXml::parse(text);
        ASSERT_NE(xml, nullptr) << what;
        EXPECT_EQ(xml->getStringAttribute("name"), name) << what;
    }

    // A refused document turns into the string "(refused)" instead of a null dereference, so the
    // comparisons below fail with a readable value.
    const auto text = [](const juce::String& document)
    {
        const auto xml = BoundedXml::parse(document);
        return xml != nullptr ? xml->getAllSubText() : juce::String("(refused)");
    };
    // The first &#1; becomes character 1, the one inside CDATA stays the four characters &#1;, and
    // the comment contributes nothing, so the text is "a", character 1, "&#1;".
    EXPECT_EQ(text("<map>a&#1;<![CDATA[&#1;]]><!-- &#1; --></map>"), "a" + charactersOf({1}) + "&#1;")
        << "a reference in a CDATA section is text, and one in a comment is nothing";
    EXPECT_EQ(text("<map><![CDATA[" + charactersOf({escape}) + "]]></map>"), charactersOf({escape}));
}

TEST(BoundedXml, LeadBytesCutOffByTheEndAreNoDocument)
{
    // Each lead byte's own bits read as white space, so a reader skipping white space by
    // characters would step over its missing continuation bytes and past the end of the text.
    for (const char* damaged : {"\xea", "\xe9", "\xed", "\xca", "\xc9", "\xcd", "  \xea", "\xea\x80"})
        EXPECT_EQ(BoundedXml::parse(juce::String::fromUTF8(damaged)), nullptr)
            << juce::String::toHexString(damaged, static_cast<int>(std::strlen(damaged)));
}

// The MemoryBlock sizes are given explicitly: 3 bytes that are only the mark give null, while 9
// bytes (the 3-byte mark plus the 6 of "<map/>") parse.
TEST(BoundedXml, BytesThatAreAByteOrderMarkAloneAreNoDocument)
{
    // Under AddressSanitizer JUCE's reading of them read one byte past them.
    EXPECT_EQ(BoundedXml::parseBytes(juce::MemoryBlock("\xef\xbb\xbf", 3)), nullptr);
    EXPECT_NE(BoundedXml::parseBytes(juce::MemoryBlock("\xef\xbb\xbf<map/>", 9)), nullptr);
}

// As the program saves a map and its settings.
TEST(BoundedXml, AnyNameJucesWriterWritesReadsBackTheSame)
{
    // Every code point from 1 to 0x7f, then values at UTF-8 length boundaries (0x7ff, 0x10000,
    // 0x10ffff), both ends of the surrogate range, and U+FFFE and U+FFFF.
    juce::Array<juce::juce_wchar> characters;
    for (juce::juce_wchar c = 1; c < 0x80; ++c)
        characters.add(c);
    for (const juce::juce_wchar c :
         {0xe9,   0x7ff,  0xd7ff, 0xd800, 0xdbff, 0xdc00, 0xdfff, 0xe000, 0xe001,  0xe020,  0xe021,
          0xe800, 0xefff, 0xf8fe, 0xf8ff, 0xfeff, 0xfffd, 0xfffe, 0xffff, 0x10000, 0x1f3b9, 0x10ffff})
        characters.add(c);

    for (const auto c : characters)
    {
        // Each character appears alone and then directly before the escape character, between 'a'
        // and 'z'. Both a bare occurrence and one next to the escape must survive the round trip;
        // for 'b' the name is "abb", the escape, then "z".
        const auto name = "a" + charactersOf({c}) + charactersOf({c, XmlCharacterEscapes::escape}) + "z";
        juce::XmlElement map("map");
        map.setAttribute("name", name);
        juce::XmlElement::TextFormat format;
        // A short wrap length makes the writer break its output over lines, so the parser also
        // meets the writer's line breaks inside the element.
        format.lineWrapLength = 60;
        const auto xml = BoundedXml::parse(map.toString(format));
        ASSERT_NE(xml, nullptr) << "U+" << juce::String::toHexString(c);
        EXPECT_EQ(xml->getStringAttribute("name"), name) << "U+" << juce::String::toHexString(c);
    }
}
