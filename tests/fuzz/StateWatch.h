#pragma once

#include "device/Orbek.h"
#include "tests/support/ManagerState.h"

// Sees any change of the device manager's state while it lives, as ManagerState would, without
// writing the maps out as text before and after: every change made to a tree is told to its
// listeners, a tree put in place of the maps is another object, and the device record and the
// product id are compared as ManagerState compares them.
class StateWatch final : private juce::ValueTree::Listener
{
public:
    explicit StateWatch(Orbek& orbek);
    ~StateWatch() override;

    // Empty while nothing changed; else what did.
    juce::String difference() const;

private:
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeChildOrderChanged(juce::ValueTree& parent, int oldIndex, int newIndex) override;
    void valueTreeRedirected(juce::ValueTree& tree) override;

    // The record and the product id; the maps are watched.
    static ManagerState recordOf(Orbek& orbek);

    Orbek& orbek;
    juce::ValueTree modes;
    const ManagerState before;
    juce::String change;
};
