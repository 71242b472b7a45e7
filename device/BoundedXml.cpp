#include "device/BoundedXml.h"

#include "device/RegularFile.h"
#include "device/XmlCharacterEscapes.h"

#include <expat.h>

#include <cstring>
#include <string_view>
#include <vector>

namespace BoundedXml
{
namespace
{
// Builds the tree from expat's events, within the limits, and stops the parser at the first
// thing it refuses.
class TreeBuilder
{
public:
    explicit TreeBuilder(XML_Parser p) : parser(p)
    {
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, onStart, onEnd);
        XML_SetCharacterDataHandler(parser, onText);
        XML_SetProcessingInstructionHandler(parser, onProcessingInstruction);
        XML_SetStartDoctypeDeclHandler(parser, onDoctype);
    }

    std::unique_ptr<juce::XmlElement> takeDocument() { return refused ? nullptr : std::move(document); }

    // Whether the document element has ended: what follows it is not read.
    bool isComplete() const { return document != nullptr && open.empty() && !refused; }

private:
    static TreeBuilder& of(void* user) { return *static_cast<TreeBuilder*>(user); }

    static void XMLCALL onStart(void* user, const XML_Char* name, const XML_Char** attributes)
    {
        auto& builder = of(user);
        if (++builder.elements > maxElements || static_cast<int>(builder.open.size()) >= maxDepth)
        {
            builder.refuse();
            return;
        }
        builder.addPendingText();
        auto element = std::make_unique<juce::XmlElement>(juce::String::fromUTF8(name));
        for (auto** attribute = attributes; *attribute != nullptr; attribute += 2)
            element->setAttribute(juce::Identifier(juce::String::fromUTF8(attribute[0])),
                                  XmlCharacterEscapes::restore(attribute[1], std::strlen(attribute[1])));

        auto* added = element.get();
        if (builder.open.empty())
            builder.document = std::move(element);
        else
            builder.open.back()->addChildElement(element.release());
        builder.open.push_back(added);
    }

    static void XMLCALL onEnd(void* user, const XML_Char*)
    {
        auto& builder = of(user);
        builder.addPendingText();
        builder.open.pop_back();
        // As JUCE's own parser did, whatever follows the document element is ignored.
        if (builder.open.empty())
            XML_StopParser(builder.parser, XML_FALSE);
    }

    static void XMLCALL onText(void* user, const XML_Char* text, int length)
    {
        auto& builder = of(user);
        if (!builder.open.empty())
            builder.pendingText.append(text, static_cast<size_t>(length));
    }

    // None of our documents has one inside the document element.
    static void XMLCALL onProcessingInstruction(void* user, const XML_Char*, const XML_Char*)
    {
        auto& builder = of(user);
        if (builder.document != nullptr)
            builder.refuse();
    }

    // Its entities could expand without end; none of our documents has one.
    static void XMLCALL onDoctype(void* user, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        of(user).refuse();
    }

    // Text between two tags becomes a text element, as JUCE's own parser makes it; whitespace
    // alone is dropped.
    void addPendingText()
    {
        const auto text = XmlCharacterEscapes::restore(pendingText.data(), pendingText.size());
        pendingText.clear();
        if (text.containsNonWhitespaceChars())
            open.back()->addChildElement(juce::XmlElement::createTextElement(text));
    }

    void refuse()
    {
        refused = true;
        XML_StopParser(parser, XML_FALSE);
    }

    XML_Parser parser;
    std::unique_ptr<juce::XmlElement> document;
    std::vector<juce::XmlElement*> open;
    std::string pendingText;
    int elements = 0;
    bool refused = false;
};
} // namespace

std::unique_ptr<juce::XmlElement> parse(const juce::String& text)
{
    if (static_cast<juce::int64>(text.getNumBytesAsUTF8()) > maxBytes)
        return nullptr;

    // JUCE's own parser skipped white space and byte-order marks before the declaration. Skipped
    // byte by byte: a damaged file gives text that is no valid UTF-8, and JUCE's character pointer
    // steps over a lead byte's continuation bytes without looking at them, past the end.
    constexpr std::string_view byteOrderMark = "\xef\xbb\xbf";
    std::string_view bytes(text.toRawUTF8());
    while (!bytes.empty())
    {
        if (bytes.substr(0, byteOrderMark.size()) == byteOrderMark)
            bytes.remove_prefix(byteOrderMark.size());
        else if (bytes.front() == ' ' || bytes.front() == '\t' || bytes.front() == '\r' ||
                 bytes.front() == '\n')
            bytes.remove_prefix(1);
        else
            break;
    }
    const auto utf8 = XmlCharacterEscapes::carry(std::string(bytes));

    // The text is UTF-8 whatever its declaration says.
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"),
                                                                              XML_ParserFree);
    if (parser == nullptr)
        return nullptr;
    TreeBuilder builder(parser.get());
    if (XML_Parse(parser.get(), utf8.data(), static_cast<int>(utf8.size()), XML_TRUE) != XML_STATUS_OK &&
        !builder.isComplete())
        return nullptr;
    return builder.takeDocument();
}

std::unique_ptr<juce::XmlElement> parseBytes(const juce::MemoryBlock& bytes)
{
    if (static_cast<juce::int64>(bytes.getSize()) > maxBytes)
        return nullptr;

    // JUCE's reading looks one byte past bytes that are a byte-order mark alone.
    juce::MemoryBlock terminated(bytes);
    terminated.append("\0\0", 2);
    return parse(juce::String::createStringFromData(terminated.getData(), static_cast<int>(bytes.getSize())));
}

std::unique_ptr<juce::XmlElement> parseFile(const juce::File& file)
{
    const auto contents = RegularFile::read(file, maxBytes);
    return contents.ok() ? parseBytes(contents.bytes) : nullptr;
}
} // namespace BoundedXml
