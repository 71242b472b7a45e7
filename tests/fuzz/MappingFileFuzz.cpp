// Loading a .tesk file: the whole path of the device manager's load (bounded XML check, document
// checks, the map put in place, the record written). A refused file changes nothing; a loaded map,
// saved again, loads again to the same state. And the same input as text: a map whose name and
// an attribute of a control hold that text, written by JUCE's writer as "Save File" writes it,
// loads again to the same map.
#include "device/MappingFile.h"
#include "device/Orbek.h"
#include "model/Tags.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/StateWatch.h"
#include "tests/support/ManagerState.h"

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

void checkAWrittenMapLoadsAgain(Orbek& orbek, const uint8_t* data, size_t size)
{
    const auto file = FuzzSupport::scratchFolder().getChildFile("written.tesk");
    auto map = CtMap(CtMode(CtMode::logic)).getState().createCopy();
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
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::initialise();
    auto& orbek = *Orbek::getInstance();
    checkAWrittenMapLoadsAgain(orbek, data, size);
    const auto file = FuzzSupport::scratchFolder().getChildFile("input.tesk");
    const auto saved = FuzzSupport::scratchFolder().getChildFile("saved.tesk");
    file.replaceWithData(data, size);

    {
        const StateWatch watch(orbek);
        if (orbek.openFile(file).failed())
        {
            if (const auto difference = watch.difference(); difference.isNotEmpty())
                FuzzSupport::fail("a refused file changed the state: " + difference);
            return 0;
        }
    }

    const auto loaded = ManagerState::take(orbek);
    if (orbek.saveCurrentMapping(saved).failed())
        FuzzSupport::fail("a loaded map could not be saved");
    if (orbek.openFile(saved).failed())
        FuzzSupport::fail("a saved map was refused: " + saved.loadFileAsString());
    if (const auto difference = ManagerState::take(orbek).differenceFrom(loaded); difference.isNotEmpty())
        FuzzSupport::fail("saving and loading again changed the state: " + difference);
    return 0;
}
