/*
 * Maps control ids to record indices and to kind ids, relying on the predicates of ControlIds.h
 * tested in a fixed order.
 */
#include "model/ControlIds.h"

#include "model/CtKind.h"

namespace
{
// Indexed by cid - 1. For example, cid 4 gives aids[3] = 2, its row in the pedal records, and cid
// 7 gives 1, the knob's second record.
constexpr int aids[] = {0, 0, 1, 2, 3, 0, 1, 0};
}

int cid2aid(int cid)
{
    return inRange(cid, 1, 8) ? aids[cid - 1] : 0;
}

int mappCid2Ind(int cid)
{
    return (cid <= 0 || cid > 7) ? 0 : cid2aid(cid);
}

namespace Defa
{
// Order decides overlaps. Id 1 also counts as a button, but piano is tested first. Ids 2 to 7 are
// claimed by the pedal and knob tests, so only 19 and 20 end up as buttons.
int kindForCid(int cid)
{
    if (controlIsPiano(cid))
        return CtKind::piano;
    if (controlIsPedalOrWheel(cid))
        return CtKind::pedalAndWheel;
    if (controlIsKnob(cid))
        return CtKind::jogWheel;
    if (controlIsButton(cid))
        return CtKind::button;
    if (controlIsFader(cid))
        return CtKind::fader;
    return -1;
}

int indexForId(int cid)
{
    return controlIsButton(cid) ? cid - 1 : -1;
}
} // namespace Defa
