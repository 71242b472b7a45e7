/*
 * Takes the record's variables piano, suExPiMo and ud into a snapshot and assigns them back;
 * RecordChange redoes by restoring the later snapshot and undoes by restoring the earlier one.
 */
#include "model/RecordChange.h"

RecordSnapshot RecordSnapshot::take()
{
    return {piano, suExPiMo, ud};
}

void RecordSnapshot::restore() const
{
    piano = keys;
    suExPiMo = pedals;
    ud = knobs;
}

bool RecordSnapshot::operator==(const RecordSnapshot& other) const
{
    return keys == other.keys && pedals == other.pedals && knobs == other.knobs;
}

RecordChange::RecordChange(const RecordSnapshot& b, const RecordSnapshot& a) : before(b), after(a) {}

bool RecordChange::perform()
{
    after.restore();
    return true;
}

bool RecordChange::undo()
{
    before.restore();
    return true;
}
