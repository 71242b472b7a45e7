#include "device/MappingFile.h"
#include "device/OrbekImpl.h"
#include "model/Tags.h"

juce::Result Orbek::Impl::saveCurrentMapping(const juce::File& file)
{
    if (!currentMap.isValid())
        return juce::Result::fail("Could not save current mapping to disk");

    if (!MappingFile::write(currentMap, file))
        return juce::Result::fail("Failed to write mapping file");

    return juce::Result::ok();
}

juce::Result Orbek::Impl::openFile(const juce::File& file, juce::UndoManager* undo)
{
    // Only a complete map with in-range numbers replaces a mode's map.
    auto loaded = MappingFile::read(file);
    if (!loaded.isValid())
        return juce::Result::fail("Could not load mapping data");

    const CtMap map(loaded);
    const auto mode = map.getCtMode();
    // A "mode" that is missing or no mode's name reads as Cubase; the map must then say so, or the
    // mode it replaced could no longer find it.
    loaded.setProperty(Tags::mode, mode.getSlug(), nullptr);

    const auto index = modes.indexOf(findMode(mode));
    if (index >= 0)
        modes.removeChild(index, undo);
    modes.addChild(loaded, index, undo);

    // A map file holds no product id: the one in use stays.
    // The record follows: every attribute of the file reaches it, as `tesk send` of the file sends.
    setCurrentMode(mode, undo);
    return juce::Result::ok();
}
