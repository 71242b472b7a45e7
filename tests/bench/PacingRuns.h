#pragma once

#include "device/PrecisePause.h"
#include "tests/bench/BusyProcesses.h"
#include "tests/bench/DeviceThreads.h"
#include "tests/bench/PreviousPause.h"
#include "tests/support/RealtimeRefusal.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

// The settings both pacing benchmarks run: realtime scheduling asked for or refused, each on a
// quiet machine and beside two CPU-bound processes; where it is refused, once with the pause used
// before and once with today's, one right after the other.
struct PacingRun
{
    const char* name;
    bool realtimeRefused;
    bool busy;
    bool previousPause;
};

inline constexpr PacingRun pacingRuns[] = {
    {"realtime asked, quiet", false, false, false},
    {"realtime asked, two CPU-bound processes beside", false, true, false},
    {"realtime refused, quiet, PREVIOUS pause", true, false, true},
    {"realtime refused, quiet", true, false, false},
    {"realtime refused, two CPU-bound processes beside, PREVIOUS pause", true, true, true},
    {"realtime refused, two CPU-bound processes beside", true, true, false}};

// Sets up one run's conditions for its lifetime. The thread that delivers the device's answers
// starts each run as an ordinary thread, as a program's MIDI input thread does.
class PacingConditions
{
public:
    PacingConditions(const PacingRun& run, unsigned busyLimitSeconds)
    {
        makeDeliveryThreadOrdinary();
        if (run.previousPause)
            pause.emplace(previousPrecisePause);
        if (run.realtimeRefused)
            refusal.emplace();
        if (run.busy)
            busy.emplace(2, busyLimitSeconds);
    }

    // Ends the CPU-bound processes before the rest.
    void endBusy() { busy.reset(); }

private:
    std::optional<ScopedPauseReplacement> pause;
    std::optional<ScopedRealtimeRefusal> refusal;
    std::optional<BusyProcesses> busy;
};

inline void printMachineLoad()
{
    double load[3] = {};
    getloadavg(load, 3);
    std::printf("machine load (1, 5, 15 min averages) %.2f %.2f %.2f on %d cores\n", load[0], load[1],
                load[2], juce::SystemStats::getNumCpus());
}
