#pragma once

#include <juce_core/juce_core.h>

#include <sched.h>

// Gives the simulated controller's own timer thread realtime scheduling, so that it answers on
// time beside CPU-bound processes as the hardware would; the delivery thread of the virtual ports
// stays as it is, as the system's MIDI input thread in the program does.
inline void giveDeviceThreadsRealtime()
{
    for (const auto& task : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
    {
        if (!task.getChildFile("comm").loadFileAsString().startsWith("simulated contr"))
            continue;
        const sched_param param{sched_get_priority_min(SCHED_FIFO) + 1};
        sched_setscheduler(task.getFileName().getIntValue(), SCHED_FIFO, &param);
    }
}
