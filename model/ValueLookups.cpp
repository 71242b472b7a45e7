/*
 * Maps a position in a control's value list to the value it stands for and to the name shown, by
 * mode and kind. Only the kinds that inRange places from button to fader take a selectable value,
 * and for them a position stands for the value itself, in the HUI mode and otherwise alike. Every
 * other kind gives value 0. selForval2 reverses the mapping by scanning the positions nSelsInFunc2
 * allows.
 */
#include "model/ValueLookups.h"

#include "model/ControlIds.h"
#include "model/CtKind.h"
#include "model/CtMode.h"
#include "model/FactoryTables.h"
#include "model/MessageTypes.h"

namespace Defa
{
namespace
{
bool hasSelectableValue(int kind)
{
    return inRange(kind, CtKind::button, CtKind::fader);
}
} // namespace

int nSelsInFunc2(int mode, int kind)
{
    if (CtMode(mode).isMack())
        return numValues;
    // When isMack is false, a button list has 50 positions and any other kind has none, so
    // selForval2 finds no position for those kinds and returns -1.
    return kind == CtKind::button ? 50 : 0;
}

int getButtonValue(int, int index)
{
    return index;
}

int getValueHUI(int, int kind, int index)
{
    return hasSelectableValue(kind) ? index : 0;
}

int getValue2(int mode, int kind, int index)
{
    if (CtMode(mode).isHUI())
        return getValueHUI(mode, kind, index);
    return hasSelectableValue(kind) ? getButtonValue(mode, index) : 0;
}

int getValue(int mode, int kind, int index)
{
    return getValue2(mode, kind, index);
}

int selForval2(int mode, int kind, int value)
{
    const auto n = nSelsInFunc2(mode, kind);
    for (int i = 0; i < n; ++i)
        if (getValue2(mode, kind, i) == value)
            return i;
    return -1;
}

juce::String getNameHUI(int mode, int kind, int index)
{
    return protoolsControlNames()[getValueHUI(mode, kind, index)];
}

juce::String getName3(int mode, int kind, int index, int code)
{
    if (CtMode(mode).isHUI())
        return getNameHUI(mode, kind, index);
    if (!hasSelectableValue(kind))
        return {};
    const auto typeId = selForMsgType(code);
    return typeId < 0 ? juce::String() : ncpp(typeId)[index];
}
} // namespace Defa
