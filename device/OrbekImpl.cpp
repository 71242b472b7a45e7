/*
 * Keeps the current mode, the current map and the device record in step with the shared tree of
 * maps. Impl listens to that tree, so edits, undo, redo and file loads all reach the callbacks,
 * which find the current map again and rewrite the record from it.
 */
#include "device/OrbekImpl.h"

#include "device/MapRecord.h"
#include "device/MappingDump.h"
#include "device/SentValues.h"
#include "model/Tags.h"

namespace
{
const juce::Identifier currentTag{"current"};
}

Orbek::Impl::Impl()
{
    // The listener is added before the default maps are appended, so their additions already
    // update the map and record.
    modes.addListener(this);
    SentValues::mark(modes);
    createDefaultMaps();
}

Orbek::Impl::~Impl()
{
    modes.removeListener(this);
}

void Orbek::Impl::createDefaultMaps()
{
    if (modes.getNumChildren() > 0)
        return;

    for (int id = CtMode::nuendo; id <= CtMode::samplitude; ++id)
        modes.appendChild(createDefaultMapFor(CtMode(id)), nullptr);

    setCurrentMode(CtMode(CtMode::nuendo));
}

juce::ValueTree Orbek::Impl::createDefaultMapFor(CtMode mode)
{
    return CtMap(mode).getState();
}

juce::ValueTree Orbek::Impl::findMode(CtMode mode) const
{
    return modes.getChildWithProperty(Tags::mode, mode.getSlug());
}

void Orbek::Impl::setCurrentMode(CtMode mode, juce::UndoManager* undo)
{
    currentMode = mode;
    currentMap = findMode(mode);
    // When "current" already holds this slug, setProperty sends no change, so the explicit record
    // write below is still needed.
    modes.setProperty(currentTag, mode.getSlug(), undo);
    recordFollowsCurrentMap();
}

void Orbek::Impl::recordFollowsCurrentMap()
{
    if (currentMap.isValid())
        MapRecord::write(CtMap(currentMap));
}

void Orbek::Impl::setPID(vorla::PID_S pid)
{
    productId = pid;
    modes.setProperty(Tags::pid, static_cast<int>(pid), nullptr);
}

void Orbek::Impl::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == modes && property == currentTag)
    {
        // An undo or redo of "current" arrives only here, so mode and map are read from the
        // property.
        currentMode = CtMode(modes[currentTag].toString());
        currentMap = findMode(currentMode);
    }
    recordFollowsCurrentMap();
}

void Orbek::Impl::valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree&)
{
    if (parent == modes)
        currentMap = findMode(currentMode);
    recordFollowsCurrentMap();
}

void Orbek::Impl::valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree&, int)
{
    if (parent == modes)
        currentMap = findMode(currentMode);
    recordFollowsCurrentMap();
}

juce::Result Orbek::Impl::sendCurrentMapping()
{
    const auto mode = CtMap(currentMap).getCtMode();

    if (outputDevice.isEmpty())
        return juce::Result::fail("No device selected");

    auto& ports = MidiPorts::system();
    // Listing again refreshes the list that openOutput's index refers to; the name match is
    // case-sensitive.
    const auto index = ports.outputNames().indexOf(outputDevice, false);
    if (index < 0)
        return juce::Result::fail(outputDevice + ": device does not exist");

    const auto out = ports.openOutput(index);
    if (out == nullptr)
        return juce::Result::fail(outputDevice + ": could not open device");

    MappingDump::send(*out, productId, mode);
    return juce::Result::ok();
}
