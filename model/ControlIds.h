#pragma once

// Control ids name the physical controls: 1 keyboard, 2 sustain pedal input, 3 expression pedal
// input, 4 pitch wheel, 5 modulation wheel, 6 and 7 the knob's upper and lower half.
// The predicates cover a wider id space than this device uses, and they overlap: the kind of an id
// is decided by testing them in a fixed order (Defa::kindForCid).

inline bool inRange(int x, int lo, int hi)
{
    return lo <= x && x <= hi;
}

inline bool controlIsPiano(int cid)
{
    return cid == 1;
}
inline bool controlIsPedalOrWheel(int cid)
{
    return inRange(cid, 2, 3) || inRange(cid, 4, 5);
}
inline bool controlIsKnob(int cid)
{
    return inRange(cid, 6, 7);
}
inline bool controlIsButton(int cid)
{
    return inRange(cid, 1, 7) || inRange(cid, 19, 20);
}
inline bool controlIsFader(int cid)
{
    return cid == 21;
}

// Whether an id carries the "clockwise" attribute wherever the program tests for it.
inline bool controlHasClockwise(int cid)
{
    return cid == 6 || cid == 20;
}

// Record index inside its record array, for cids 1 to 8; 0 for every other id.
int cid2aid(int cid);

// The record index (aid) of a control: 0 for ids outside 1 to 7.
int mappCid2Ind(int cid);
inline int mappCid2Aid(int cid)
{
    return mappCid2Ind(cid);
}

namespace Defa
{
// Kind id of a control id, or -1.
int kindForCid(int cid);

// cid - 1 for every id that counts as a button, else -1.
int indexForId(int cid);
} // namespace Defa
