#pragma once

#include "model/CtMode.h"

#include <juce_data_structures/juce_data_structures.h>

// The mapping document of one control mode: a handle on a shared tree of type "map" holding the
// mode's slug and name and the assignment of the seven controls. Copies share the same tree.
class CtMap
{
public:
    CtMap();
    explicit CtMap(CtMode mode);
    explicit CtMap(const juce::ValueTree& tree);

    // Rebuilds the fixed skeleton: Cubase's mode and name, seven fresh controls.
    void addMissingProperties();

    // Fills in the factory assignment; in a Mackie Control mode also restores the device record.
    // With an undo manager the changes of the map become part of its current transaction.
    void setDefaultValues(juce::UndoManager* undo = nullptr);
    void reset(juce::UndoManager* undo = nullptr) { setDefaultValues(undo); }

    void getControls(juce::Array<juce::ValueTree>& buttons, juce::Array<juce::ValueTree>& pedalsAndWheels,
                     juce::Array<juce::ValueTree>& jogWheels, juce::Array<juce::ValueTree>& faders,
                     juce::Array<juce::ValueTree>& pianos) const;

    juce::ValueTree getControl(int index) const;
    juce::ValueTree getControlById(int id) const;
    CtMode getCtMode() const;
    juce::ValueTree getState() const { return state; }
    int getNumControls() const { return 7; }

private:
    juce::ValueTree state;
};

struct ControlSorter
{
    static int compareElements(const juce::ValueTree& a, const juce::ValueTree& b);
};
