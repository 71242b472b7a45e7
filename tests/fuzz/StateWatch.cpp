/*
 * The watch holds a handle to the manager's maps tree and listens to it, and it records the device
 * record and product id at construction. Each listener callback appends one line to `change`.
 * difference() reports the first of three things it finds: logged changes, a different maps
 * object, or a changed record.
 */
#include "tests/fuzz/StateWatch.h"

StateWatch::StateWatch(Orbek& o) : orbek(o), modes(o.getModes()), before(recordOf(o))
{
    // Listening starts only after the record is taken, so changes made before the watch existed
    // are not logged.
    modes.addListener(this);
}

StateWatch::~StateWatch()
{
    modes.removeListener(this);
}

ManagerState StateWatch::recordOf(Orbek& o)
{
    // The maps slot is left empty, so the comparison covers only the record fields and the product
    // id.
    return {{}, piano, suExPiMo, ud, o.getPID()};
}

juce::String StateWatch::difference() const
{
    if (change.isNotEmpty())
        return change;
    // A ValueTree `!=` compares the shared object, so even an equal copy put in its place counts
    // as a change.
    if (orbek.getModes() != modes)
        return "the maps were replaced by another tree";
    return recordOf(orbek).differenceFrom(before);
}

void StateWatch::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    change << "\"" << property.toString() << "\" of a " << tree.getType().toString() << " changed\n";
}

void StateWatch::valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child)
{
    change << "a " << child.getType().toString() << " was added to a " << parent.getType().toString() << "\n";
}

void StateWatch::valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree& child, int)
{
    change << "a " << child.getType().toString() << " was removed from a " << parent.getType().toString()
           << "\n";
}

void StateWatch::valueTreeChildOrderChanged(juce::ValueTree& parent, int, int)
{
    change << "children of a " << parent.getType().toString() << " were reordered\n";
}

void StateWatch::valueTreeRedirected(juce::ValueTree&)
{
    change << "the watched maps were redirected\n";
}
