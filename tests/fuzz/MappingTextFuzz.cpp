// Any text in a map the program saves: a map whose name and an attribute of a control hold the
// input as text, written by JUCE's writer as "Save File" writes it, loads again through the device
// manager's whole load to the same map.
#include "device/MappingFile.h"
#include "device/Orbek.h"
#include "model/Tags.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::initialise();
    auto& orbek = *Orbek::getInstance();
    static const auto factoryMap = CtMap(CtMode(CtMode::logic)).getState();

    const auto file = FuzzSupport::scratchFolder().getChildFile("written.tesk");
    auto map = factoryMap.createCopy();
    map.setProperty(Tags::name, FuzzSupport::anyText(data, size / 2), nullptr);
    map.getChild(0).getChild(0).setProperty("note", FuzzSupport::anyText(data + size / 2, size - size / 2),
                                            nullptr);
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
