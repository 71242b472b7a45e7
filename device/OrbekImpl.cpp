#include "device/OrbekImpl.h"

#include "device/MappingDump.h"
#include "model/Tags.h"

namespace
{
const juce::Identifier currentTag{"current"};
}

Orbek::Impl::Impl()
{
    createDefaultMaps();
}

Orbek::Impl::~Impl() = default;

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

void Orbek::Impl::setCurrentMode(CtMode mode)
{
    currentMode = mode;
    currentMap = findMode(mode);
    modes.setProperty(currentTag, mode.getSlug(), nullptr);
}

void Orbek::Impl::setPID(vorla::PID_S pid)
{
    productId = pid;
    modes.setProperty(Tags::pid, static_cast<int>(pid), nullptr);
}

juce::Result Orbek::Impl::sendCurrentMapping()
{
    const auto mode = CtMap(currentMap).getCtMode();

    if (outputDevice.isEmpty())
        return juce::Result::fail("No device selected");

    auto& ports = MidiPorts::system();
    const auto index = ports.outputNames().indexOf(outputDevice, false);
    if (index < 0)
        return juce::Result::fail(outputDevice + ": device does not exist");

    const auto out = ports.openOutput(index);
    if (out == nullptr)
        return juce::Result::fail(outputDevice + ": could not open device");

    MappingDump::send(*out, productId, mode);
    return juce::Result::ok();
}
