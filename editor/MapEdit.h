#pragma once

#include "model/RecordChange.h"

// One step of the undo history: what the user's action changes in the maps (through the undo
// manager) and in the device record, from construction to destruction. An action that changes
// nothing leaves no step.
class MapEdit
{
public:
    explicit MapEdit(juce::UndoManager& undoManager) : undo(undoManager), before(RecordSnapshot::take())
    {
        undo.beginNewTransaction();
    }

    ~MapEdit()
    {
        if (const auto after = RecordSnapshot::take(); after != before)
            undo.perform(new RecordChange(before, after));
    }

    MapEdit(const MapEdit&) = delete;
    MapEdit& operator=(const MapEdit&) = delete;

private:
    juce::UndoManager& undo;
    const RecordSnapshot before;
};
