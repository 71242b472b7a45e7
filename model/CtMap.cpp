#include "model/CtMap.h"

#include "device/Orbek.h"
#include "model/ControlIds.h"
#include "model/CtKind.h"
#include "model/DeviceRecord.h"
#include "model/MessageTypes.h"
#include "model/Tags.h"

CtMap::CtMap() : state(Tags::map)
{
    addMissingProperties();
    setDefaultValues();
}

CtMap::CtMap(CtMode mode) : state(Tags::map)
{
    addMissingProperties();
    state.setProperty(Tags::mode, mode.getSlug(), nullptr);
    state.setProperty(Tags::name, mode.getName(), nullptr);
    setDefaultValues();
}

CtMap::CtMap(const juce::ValueTree& tree) : state(tree) {}

void CtMap::addMissingProperties()
{
    // The first map ever built is what brings the device manager into being. While the manager is
    // itself building its default maps this yields nothing, which is fine.
    Orbek::getInstance();

    state.setProperty(Tags::mode, CtMode(CtMode::cubase).getSlug(), nullptr);
    state.setProperty(Tags::name, CtMode(CtMode::cubase).getName(), nullptr);

    auto controls = state.getOrCreateChildWithName(Tags::controls, nullptr);
    controls.removeAllChildren(nullptr);

    for (int i = 0; i < 7; ++i)
    {
        juce::ValueTree control(Tags::control);
        control.setProperty(Tags::id, i + 1, nullptr);
        control.setProperty(Tags::kind, CtKind::slugForType(Defa::kindForCid(i + 1)), nullptr);
        control.setProperty(Tags::type, "note", nullptr);
        control.setProperty(Tags::chan, 1, nullptr);
        control.setProperty(Tags::value, 0, nullptr);
        controls.addChild(control, i, nullptr);
    }
}

void CtMap::setDefaultValues(juce::UndoManager* undo)
{
    const int m = getCtMode().getType();

    if (CtMode(m).isMack())
        restoreFactoryRecord();

    for (int count = 0; count < getNumControls(); ++count)
    {
        auto c = getControl(count);
        const int id = c.getProperty(Tags::id, count + 1);

        c.setProperty(Tags::type, Defa::getMstyStr(Defa::getMsgType(m, id)), undo);
        c.setProperty(Tags::chan, Defa::getChan(m, id), undo);
        c.setProperty(Tags::value, Defa::factoryValue(m, id), undo);

        if (id == 1)
            c.setProperty(Tags::ocva, Defa::getOcValue(m, id), undo);
        else if (id == 2)
            c.setProperty(Tags::susva, Defa::getSusValue(m, id), undo);
    }
}

void CtMap::getControls(juce::Array<juce::ValueTree>& buttons, juce::Array<juce::ValueTree>& pedalsAndWheels,
                        juce::Array<juce::ValueTree>& jogWheels, juce::Array<juce::ValueTree>& faders,
                        juce::Array<juce::ValueTree>& pianos) const
{
    for (const auto& control : state.getChildWithName(Tags::controls))
    {
        switch (CtKind(control.getProperty(Tags::kind).toString()).getType())
        {
        case CtKind::piano:
            pianos.add(control);
            break;
        case CtKind::pedalAndWheel:
            pedalsAndWheels.add(control);
            break;
        case CtKind::jogWheel:
            jogWheels.add(control);
            break;
        case CtKind::fader:
            faders.add(control);
            break;
        default:
            buttons.add(control);
            break;
        }
    }

    ControlSorter sorter;
    buttons.sort(sorter);
    pedalsAndWheels.sort(sorter);
    jogWheels.sort(sorter);
    faders.sort(sorter);
    pianos.sort(sorter);
}

juce::ValueTree CtMap::getControl(int index) const
{
    return state.getChildWithName(Tags::controls).getChild(index);
}

juce::ValueTree CtMap::getControlById(int id) const
{
    return state.getChildWithName(Tags::controls).getChildWithProperty(Tags::id, id);
}

CtMode CtMap::getCtMode() const
{
    return CtMode(state.getProperty(Tags::mode).toString());
}

int ControlSorter::compareElements(const juce::ValueTree& a, const juce::ValueTree& b)
{
    return static_cast<int>(a.getProperty(Tags::id)) - static_cast<int>(b.getProperty(Tags::id));
}
