/*
 * Holds the process-wide device record and its factory templates, and reads assignment values out
 * of it for the Defa functions. The live arrays start zeroed until restoreFactoryRecord copies the
 * templates in. Defa picks the array by kindForCid and the row by mappCid2Ind.
 */
#include "model/DeviceRecord.h"

#include "model/ControlIds.h"
#include "model/CtKind.h"
#include "model/CtMode.h"
#include "model/ValueLookups.h"

// Zero-initialised; they hold factory contents only after restoreFactoryRecord has run.
PianoRecord piano{};
PedalRecords suExPiMo{};
KnobRecords ud{};

const PianoRecord piano0{0x90, 0x08, 0x08, 0x00, 0xF0};
const PedalRecords suExPiMo0{{
    {0x0B, 0xB0, 0x40, 0x00, 0x7F, 0xF0},
    {0x0B, 0xB0, 0x0B, 0x00, 0x7F, 0xF0},
    {0x0E, 0xE0, 0x01, 0x00, 0x00, 0x00},
    {0x0B, 0xB0, 0x01, 0x00, 0x00, 0x00},
}};
const std::array<std::array<std::uint8_t, 5>, 2> cb0{{
    {0x0B, 0xB0, 0x07, 0x40, 0x00},
    {0x0B, 0xB0, 0x0A, 0x40, 0x00},
}};

void restoreFactoryRecord()
{
    piano = piano0;
    suExPiMo = suExPiMo0;
    // Only the first two knob rows are restored; rows 2 and 3 keep whatever they held.
    ud[0] = cb0[0];
    ud[1] = cb0[1];
}

void writeSustainLevels(std::array<std::uint8_t, 6>& record, int sustain)
{
    // Nonzero sustain gives levels 127 then 0; zero gives 0 then 127.
    record[3] = sustain != 0 ? 127 : 0;
    record[4] = sustain != 0 ? 0 : 127;
}

void writeClockwiseLevels(std::array<std::uint8_t, 5>& record, int clockwise)
{
    // Nonzero clockwise gives 64 then 0; zero gives 0 then 64.
    record[3] = clockwise != 0 ? 64 : 0;
    record[4] = clockwise != 0 ? 0 : 64;
}

namespace Defa
{
int getChan(int mode, int cid)
{
    const auto kind = kindForCid(cid);
    if (kind == CtKind::piano)
        return (piano[0] & 0x0F) + 1;
    if (kind == CtKind::pedalAndWheel)
        return (suExPiMo[static_cast<size_t>(mappCid2Ind(cid))][1] & 0x0F) + 1;
    // Reached for every kind other than piano and pedal-and-wheel. Under HUI such a control's
    // channel is 1 whatever its record holds.
    if (CtMode(mode).isHUI())
        return 1;
    return (ud[static_cast<size_t>(mappCid2Ind(cid))][1] & 0x0F) + 1;
}

int getMsgType(int, int cid)
{
    const auto kind = kindForCid(cid);
    if (kind == CtKind::piano)
        return 9;
    if (kind == CtKind::pedalAndWheel)
        return suExPiMo[static_cast<size_t>(mappCid2Ind(cid))][0] & 0x0F;
    // Knob rows keep the full type code in byte 0, whereas pedal rows keep only its low nibble.
    return ud[static_cast<size_t>(mappCid2Ind(cid))][0];
}

int getOcValue(int, int cid)
{
    return cid == 1 ? piano[1] : 0;
}

int getSusValue(int, int cid)
{
    // Reads the factory template rather than the live record, so edits to the sustain record do
    // not change this value.
    return cid == 2 ? suExPiMo0[0][3] : 0;
}

int getMsVal(int cid)
{
    return ud[static_cast<size_t>(mappCid2Ind(cid))][2];
}

int factoryValue(int mode, int cid)
{
    // A default map says what the controller is sent: the pedals, the wheels and the knob carry the
    // controller numbers of their factory records, in every mode.
    const auto kind = kindForCid(cid);
    const auto aid = static_cast<size_t>(mappCid2Ind(cid));
    if (kind == CtKind::pedalAndWheel)
        return suExPiMo0[aid][2];
    // mappCid2Ind gives 0 for id 6 and 1 for id 7, the two rows of cb0. The size check guards
    // against any other jog-wheel id.
    if (kind == CtKind::jogWheel && aid < cb0.size())
        return cb0[aid][2];

    // In Mackie modes only faders get a looked-up value. In HUI, buttons take cid2aid of their id,
    // and every other kind gets 0.
    if (CtMode(mode).isMack())
        return kind == CtKind::fader ? getValue(mode, kind, indexForId(cid)) : 0;
    return kind == CtKind::button ? cid2aid(cid) : 0;
}
} // namespace Defa
