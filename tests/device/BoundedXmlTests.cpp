#include "device/BoundedXml.h"
#include "tests/support/HostileText.h"

#include <gtest/gtest.h>

TEST(BoundedXml, ParsesOrdinaryDocuments)
{
    const auto xml =
        BoundedXml::parse("<?xml version=\"1.0\"?><!-- note --><map a=\"x>y\"><controls><control id=\"1\"/>"
                          "<control id='2'>text <![CDATA[<not><an><element>]]></control></controls></map>");
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getChildByName("controls")->getNumChildElements(), 2);
}

TEST(BoundedXml, RefusesWhatCouldExhaustTheParser)
{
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
        {"a surrogate", "<map>&#xD800;</map>"},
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

    EXPECT_NE(BoundedXml::parse(HostileText::deeplyNested(BoundedXml::maxDepth - 1)), nullptr)
        << "the deepest nesting that is still accepted";
    EXPECT_NE(BoundedXml::parse("<map name=\"&#x41;&#65;&amp;&lt;&gt;&quot;&apos;\">&#x2a;</map>"), nullptr)
        << "whole references";
    EXPECT_NE(BoundedXml::parse("<map>&#x000000041;</map>"), nullptr)
        << "a character reference with leading zeros";
    EXPECT_NE(BoundedXml::parse("<?xml version=\"1.0\"?>\n<?note?><map/>"), nullptr)
        << "processing instructions before the document element";
}
