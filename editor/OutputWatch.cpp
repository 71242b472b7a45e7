/*
 * Each look reads the MIDI output names, lets an empty choice be filled by
 * getFirstDevnamByPidRange, and calls the change callback only when the chosen name, its presence
 * or a fresh pick differs from what the previous look saw.
 */
#include "editor/OutputWatch.h"

#include "editor/DeviceSelectHelper.h"

namespace
{
// Read only in the constructor, so setLooksByTimer affects watches built later, not ones already
// running.
bool looksByTimer = true;
} // namespace

OutputWatch::OutputWatch(std::function<void(bool)> onChange) : changed(std::move(onChange))
{
    if (looksByTimer)
        startTimer(intervalMs);
}

OutputWatch::~OutputWatch()
{
    stopTimer();
}

void OutputWatch::setLooksByTimer(bool byTimer)
{
    looksByTimer = byTimer;
}

void OutputWatch::look()
{
    const auto names = DeviceSelectHelper::getDeviceNames();
    bool picked = false;
    if (g_lastSelectedDevice.isEmpty())
    {
        g_lastSelectedDevice = getFirstDevnamByPidRange(names);
        picked = g_lastSelectedDevice.isNotEmpty();
    }

    const bool nowPresent = g_lastSelectedDevice.isNotEmpty() && names.contains(g_lastSelectedDevice);
    // The first look always reports because looked starts false. Later looks return early unless a
    // new pick was made, presence flipped, or g_lastSelectedDevice now differs from shown.
    if (looked && !picked && nowPresent == present && shown == g_lastSelectedDevice)
        return;

    looked = true;
    present = nowPresent;
    shown = g_lastSelectedDevice;
    changed(picked);
}
