#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstdlib>

// The four settings both pacing benchmarks run: realtime scheduling asked for or refused, each
// on a quiet machine and beside two CPU-bound processes.
struct PacingRun
{
    const char* name;
    bool realtimeRefused;
    bool busy;
};

inline constexpr PacingRun pacingRuns[] = {{"realtime asked, quiet", false, false},
                                           {"realtime asked, two CPU-bound processes beside", false, true},
                                           {"realtime refused, quiet", true, false},
                                           {"realtime refused, two CPU-bound processes beside", true, true}};

inline void printMachineLoad()
{
    double load[1] = {};
    getloadavg(load, 1);
    std::printf("machine load (1 min average) %.2f on %d cores before the runs\n", load[0],
                juce::SystemStats::getNumCpus());
}
