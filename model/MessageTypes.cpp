/*
 * Converts between type ids 0 to 3 and message-type codes through valOfSele: a code comes from
 * indexing it, and a type id comes from a linear search that gives -1, or 9 in ty2sel, for an
 * unknown code.
 */
#include "model/MessageTypes.h"

#include "model/CtType.h"

const int valOfSele[4] = {9, 11, 12, 14};

namespace Defa
{
int getMstyForSel(int typeId)
{
    return valOfSele[typeId];
}

int selForMsgType(int code)
{
    for (int i = 0; i < 4; ++i)
        if (valOfSele[i] == code)
            return i;
    return -1;
}

juce::String getMstyStr(int code)
{
    const auto sel = selForMsgType(code);
    return sel < 0 ? juce::String() : CtType::slugForType(sel);
}
} // namespace Defa

int ty2sel(int code)
{
    const auto sel = Defa::selForMsgType(code);
    return sel < 0 ? 9 : sel;
}
