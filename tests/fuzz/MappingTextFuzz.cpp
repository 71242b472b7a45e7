// Any text in a map the program saves: a map whose name and an attribute of a control hold the
// input as text, written by JUCE's writer as "Save File" writes it, loads again through the device
// manager's whole load to the same map.
#include "device/MappingFile.h"
#include "device/Orbek.h"
#include "model/Tags.h"
#include "tests/fuzz/FuzzSupport.h"

namespace
{
// Any text a string can hold, control characters, surrogates and non-characters among them: a
// byte below 0x80 is that character, and one above starts a three-byte code point.
juce::String anyText(const uint8_t* data, size_t size)
{
    std::u32string text;
    for (size_t i = 0; i < size; ++i)
    {
        auto c = static_cast<char32_t>(data[i]);
        if (c >= 0x80 && i + 2 < size)
        {
            c = (((c & 0x7F) << 16) | static_cast<char32_t>(data[i + 1] << 8) | data[i + 2]) % 0x110000;
            i += 2;
        }
        if (c != 0)
            text.push_back(c);
    }
    return juce::String(juce::CharPointer_UTF32(reinterpret_cast<const juce::juce_wchar*>(text.c_str())));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::initialise();
    auto& orbek = *Orbek::getInstance();
    static const auto factoryMap = CtMap(CtMode(CtMode::logic)).getState();

    const auto file = FuzzSupport::scratchFolder().getChildFile("written.tesk");
    auto map = factoryMap.createCopy();
    map.setProperty(Tags::name, anyText(data, size / 2), nullptr);
    map.getChild(0).getChild(0).setProperty("note", anyText(data + size / 2, size - size / 2), nullptr);
    if (!MappingFile::write(map, file))
        FuzzSupport::fail("a map could not be written");
    if (orbek.openFile(file).failed())
        FuzzSupport::fail("a map JUCE's writer wrote was refused: " + file.loadFileAsString());
    if (const auto loaded = orbek.getModes().getChildWithProperty(Tags::mode, "Logic");
        !loaded.isEquivalentTo(map))
        FuzzSupport::fail("a map JUCE's writer wrote loaded as another:\n" + map.toXmlString() + "\n---\n" +
                          loaded.toXmlString());
    return 0;
}
