/*
 * Builds and reads a map's value tree: a fixed skeleton of seven controls filled with factory
 * values taken from the shared device record. setDefaultValues reads every control's assignment
 * through the Defa functions before writing any property, because writes to the current map feed
 * back into the record. getControls groups controls by their kind slug and sorts each group by id
 * with ControlSorter.
 */
#include "model/CtMap.h"

#include "device/Orbek.h"
#include "model/ControlIds.h"
#include "model/CtKind.h"
#include "model/DeviceRecord.h"
#include "model/MessageTypes.h"
#include "model/Tags.h"

#include <tuple>
#include <vector>

CtMap::CtMap() : state(Tags::map)
{
    // The skeleton must exist first, because setDefaultValues reads the mode from the tree and
    // fetches controls by index.
    addMissingProperties();
    setDefaultValues();
}

CtMap::CtMap(CtMode mode) : state(Tags::map)
{
    addMissingProperties();
    // Written after the skeleton, because addMissingProperties sets Cubase's mode and name.
    // setDefaultValues then reads this mode back.
    state.setProperty(Tags::mode, mode.getSlug(), nullptr);
    state.setProperty(Tags::name, mode.getName(), nullptr);
    setDefaultValues();
}

// Wraps the given tree as it is; copies of a ValueTree share the same underlying data.
CtMap::CtMap(const juce::ValueTree& tree) : state(tree) {}

void CtMap::addMissingProperties()
{
    // The first map ever built is what brings the device manager into being. While the manager is
    // itself building its default maps this yields nothing, which is fine.
    Orbek::getInstance();

    state.setProperty(Tags::mode, CtMode(CtMode::cubase).getSlug(), nullptr);
    state.setProperty(Tags::name, CtMode(CtMode::cubase).getName(), nullptr);

    // Existing controls are removed, so calling this on a filled map discards its whole
    // assignment.
    auto controls = state.getOrCreateChildWithName(Tags::controls, nullptr);
    controls.removeAllChildren(nullptr);

    for (int i = 0; i < 7; ++i)
    {
        juce::ValueTree control(Tags::control);
        control.setProperty(Tags::id, i + 1, nullptr);
        // The kind slug comes from Defa::kindForCid: id 1 piano, ids 2 to 5 pedal-and-wheel, ids 6
        // and 7 jog-wheel.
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
    const bool mackie = CtMode(m).isMack();

    // Restoring first means the reads below see the factory record rather than earlier edits.
    if (mackie)
        restoreFactoryRecord();

    // The whole assignment is read from the record before the first property is written: writing
    // a property of the current map brings the record in line with that map again.
    struct Assignment
    {
        juce::ValueTree control;
        int id, type, chan, value;
    };
    std::vector<Assignment> assignments;
    for (int count = 0; count < getNumControls(); ++count)
    {
        auto c = getControl(count);
        // A control without an id property is taken to be its position plus one.
        const int id = c.getProperty(Tags::id, count + 1);
        assignments.push_back(
            {c, id, Defa::getMsgType(m, id), Defa::getChan(m, id), Defa::factoryValue(m, id)});
    }
    // Read together with the assignments, before any property write changes the record.
    const int octave = Defa::getOcValue(m, 1);

    // In a Mackie Control mode the edited keyboard and knob attributes return to the factory
    // record's too; a HUI map keeps them.
    if (mackie)
    {
        // cvva and tranva go back to the keyboard template's bytes 3 and 2, and cwva of id 6 to 1.
        // Each is set only where the control already has that property.
        const std::tuple<int, juce::Identifier, int> edited[] = {
            {1, Tags::cvva, piano0[3]}, {1, Tags::tranva, piano0[2]}, {6, Tags::cwva, 1}};
        for (const auto& [id, property, factory] : edited)
            if (auto c = getControlById(id); c.hasProperty(property))
                c.setProperty(property, factory, undo);
    }

    for (auto& a : assignments)
    {
        // The numeric type read from the record is stored as its text form from Defa::getMstyStr.
        a.control.setProperty(Tags::type, Defa::getMstyStr(a.type), undo);
        a.control.setProperty(Tags::chan, a.chan, undo);
        a.control.setProperty(Tags::value, a.value, undo);

        // Only the keyboard gets an octave value and only the sustain pedal input a sustain value.
        if (a.id == 1)
            a.control.setProperty(Tags::ocva, octave, undo);
        else if (a.id == 2)
            a.control.setProperty(Tags::susva, Defa::getSusValue(m, a.id), undo);
    }
}

void CtMap::getControls(juce::Array<juce::ValueTree>& buttons, juce::Array<juce::ValueTree>& pedalsAndWheels,
                        juce::Array<juce::ValueTree>& jogWheels, juce::Array<juce::ValueTree>& faders,
                        juce::Array<juce::ValueTree>& pianos) const
{
    for (const auto& control : state.getChildWithName(Tags::controls))
    {
        // Kinds are parsed from the slug. An unknown slug becomes a button through CtKind's
        // fallback and the default case.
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

    // Each group ends in ascending id order, whatever the order in the tree.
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
    // Difference of the ids: negative, zero or positive as a's id is below, equal to or above b's.
    return static_cast<int>(a.getProperty(Tags::id)) - static_cast<int>(b.getProperty(Tags::id));
}
