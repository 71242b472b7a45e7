#pragma once

#include <juce_core/juce_core.h>

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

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

// Gives the delivery thread of the virtual ports the ordinary scheduling and slice a fresh thread
// has, whatever an earlier run raised it to.
inline void makeDeliveryThreadOrdinary()
{
    for (const auto& task : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
    {
        if (!task.getChildFile("comm").loadFileAsString().startsWith("virtual MIDI de"))
            continue;
        const auto id = task.getFileName().getIntValue();
        const sched_param param{0};
        sched_setscheduler(id, SCHED_OTHER, &param);
        std::uint32_t attributes[12] = {48, SCHED_OTHER}; // struct sched_attr: size, policy, the rest 0
        syscall(SYS_sched_setattr, id, attributes, 0);
    }
}
