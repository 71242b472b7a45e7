/*
 * Turns the default values that earlier releases stored in maps into factory numbers. It stamps
 * the modes tree with a format number so that a stamped tree is left alone.
 */
#include "device/SentValues.h"

#include "model/CtMap.h"
#include "model/DeviceRecord.h"
#include "model/Tags.h"

namespace SentValues
{
namespace
{
// The "value" earlier releases gave a control in a default map.
int oldDefault(CtMode mode, int cid)
{
    // In a mode for which isMack() holds, control 6 held 5 and control 7 held 6; every other
    // control held 0.
    return mode.isMack() && (cid == 6 || cid == 7) ? cid - 1 : 0;
}
} // namespace

bool areMarked(const juce::ValueTree& modes)
{
    return static_cast<int>(modes.getProperty(Tags::format, 0)) >= currentFormat;
}

void mark(juce::ValueTree& modes)
{
    modes.setProperty(Tags::format, currentFormat, nullptr);
}

int replaceOldDefaults(juce::ValueTree& modes)
{
    int replaced = 0;
    for (const auto& tree : modes)
    {
        const CtMap map(tree);
        const auto mode = map.getCtMode();
        for (int cid = 2; cid <= 7; ++cid)
        {
            auto control = map.getControlById(cid);
            if (!control.hasProperty(Tags::value) ||
                control[Tags::value].toString() != juce::String(oldDefault(mode, cid)))
                continue;
            control.setProperty(Tags::value, Defa::factoryValue(mode.getType(), cid), nullptr);
            // The count lets a caller tell whether anything was rewritten.
            ++replaced;
        }
    }
    return replaced;
}
} // namespace SentValues
