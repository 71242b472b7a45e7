#pragma once

#include "model/DeviceRecord.h"

#include <juce_data_structures/juce_data_structures.h>

// The whole device record at one moment.
struct RecordSnapshot
{
    PianoRecord keys;
    PedalRecords pedals;
    KnobRecords knobs;

    static RecordSnapshot take();
    void restore() const;

    bool operator==(const RecordSnapshot& other) const;
    bool operator!=(const RecordSnapshot& other) const { return !(*this == other); }
};

// An edit's effect on the device record, as a step of an undo history: the record lives beside the
// maps, so an edit of a map and of the record are taken back together.
class RecordChange final : public juce::UndoableAction
{
public:
    RecordChange(const RecordSnapshot& before, const RecordSnapshot& after);

    bool perform() override;
    bool undo() override;

private:
    const RecordSnapshot before;
    const RecordSnapshot after;
};
