/*
 * Checks precisePause and the thread preparation around it on Linux. worstShortfallMs times
 * repeated pauses on the high-resolution clock. The pacing tests read what a pacing thread sees of
 * its own scheduling (policy, timer slack, the runtime field of sched_getattr) while a
 * ScopedRealtimeRefusal is alive. The thread's body copies these into a PacedRun, which is read
 * only after waitUntilFinished. On kernels older than 6.12 the slice checks are skipped or become
 * a check of the kernel version.
 */
#include "device/PacingThread.h"
#include "device/PrecisePause.h"
#include "tests/support/RealtimeRefusal.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <thread>

namespace
{
// Pauses of several lengths, each measured on the monotonic clock from before the call; returns
// the shortest pause's shortfall against what was asked, in milliseconds (at most 0 when none was short).
double worstShortfallMs()
{
    // Starts far below any real shortfall so the first measurement replaces it; 8 lengths times 20
    // runs give 160 samples.
    double worst = -1e9;
    for (const double ms : {0.0, 0.001, 0.05, 0.3, 0.5, 1.0, 2.0, 4.5})
        for (int run = 0; run < 20; ++run)
        {
            const auto start = juce::Time::getHighResolutionTicks();
            precisePause(ms);
            const auto elapsedMs =
                juce::Time::highResolutionTicksToSeconds(juce::Time::getHighResolutionTicks() - start) *
                1000.0;
            // Positive only when a pause ended early: asking 0.5 ms and measuring 0.52 ms gives
            // -0.02.
            worst = std::max(worst, ms - elapsedMs);
        }
    return worst;
}

// Laid out field by field as the kernel's struct sched_attr so that sched_getattr can fill it;
// runtime is what the tests read as the thread's slice, in nanoseconds.
struct SchedulingAttributes
{
    std::uint32_t size, policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    std::uint64_t runtime, deadline, period;
};

bool kernelBefore(int major, int minor)
{
    utsname name{};
    uname(&name);
    int hasMajor = 0;
    int hasMinor = 0;
    // Reads only the first two numbers of a release such as 6.11.3; if they cannot be read, both
    // stay 0 and every version counts as older.
    std::sscanf(name.release, "%d.%d", &hasMajor, &hasMinor);
    return hasMajor < major || (hasMajor == major && hasMinor < minor);
}

SchedulingAttributes attributesOfThisThread()
{
    SchedulingAttributes attributes{};
    // Thread id 0 means the calling thread; the return value is not checked, so a failed call
    // leaves every field zero.
    syscall(SYS_sched_getattr, 0, &attributes, sizeof(attributes), 0);
    return attributes;
}

// What a pacing thread saw of itself, with realtime refused.
struct PacedRun
{
    // Defaults that fail each check made on a run, so a body that never ran cannot pass.
    bool realtime = true;
    int policy = -1;
    unsigned long timerSlackNs = 0;
    std::uint64_t sliceNs = 0;
    double worstShortfallMs = 1e9;
};

PacedRun runPacedWithRealtimeRefused()
{
    const ScopedRealtimeRefusal refused;
    PacedRun seen;
    PacingThread pacer(
        [&seen]
        {
            seen.policy = sched_getscheduler(0);
            seen.timerSlackNs = static_cast<unsigned long>(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0));
            seen.sliceNs = attributesOfThisThread().runtime;
            seen.worstShortfallMs = worstShortfallMs();
        });
    // seen is written on the pacing thread, so it and isRealtime are read only after
    // waitUntilFinished.
    EXPECT_TRUE(pacer.start());
    pacer.waitUntilFinished();
    seen.realtime = pacer.isRealtime();
    return seen;
}
} // namespace

TEST(PrecisePause, IsNeverShorterThanAsked)
{
    EXPECT_LE(worstShortfallMs(), 0.0);
}

TEST(PrecisePause, APacingThreadWithoutRealtimeHasTheSmallestTimerSlackAndPausesInFull)
{
    const auto seen = runPacedWithRealtimeRefused();
    EXPECT_FALSE(seen.realtime);
    EXPECT_EQ(seen.policy, SCHED_OTHER);
    EXPECT_EQ(seen.timerSlackNs, 1u);
    if (!kernelBefore(6, 12))
    {
        EXPECT_EQ(seen.sliceNs, 100'000u);
    }
    EXPECT_LE(seen.worstShortfallMs, 0.0);
}

TEST(PrecisePause, APacingThreadRefusedItsSliceAndRealtimeStillPacesInFull)
{
    PacedRun seen;
    bool refusedHere = false;
    std::thread confined(
        [&]
        {
            refusedHere = refuseTimeSlicesOnThisThread();
            if (refusedHere)
                seen = runPacedWithRealtimeRefused();
        });
    confined.join();
    ASSERT_TRUE(refusedHere);
    EXPECT_NE(seen.sliceNs, 100'000u);
    EXPECT_FALSE(seen.realtime);
    EXPECT_EQ(seen.policy, SCHED_OTHER);
    EXPECT_LE(seen.worstShortfallMs, 0.0);
}

TEST(PrecisePause, PreparingAThreadGivesItTheShortSliceWhereTakenAndKeepsItsNiceness)
{
    bool taken = false;
    SchedulingAttributes after{};
    bool refusedTaken = true;
    std::thread thread(
        [&]
        {
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
            taken = preparePausingThread();
            after = attributesOfThisThread();
            refuseTimeSlicesOnThisThread();
            refusedTaken = preparePausingThread();
        });
    thread.join();
    EXPECT_EQ(after.policy, static_cast<std::uint32_t>(SCHED_OTHER));
    EXPECT_EQ(after.nice, 5);
    EXPECT_FALSE(refusedTaken);
    // Linux 6.12 and later take the slice from every user; older ones ignore it.
    if (taken)
    {
        EXPECT_EQ(after.runtime, 100'000u);
    }
    else
    {
        EXPECT_TRUE(kernelBefore(6, 12));
    }
}

TEST(PrecisePause, AReplacementPausesInsteadAndLeavesThreadsAsTheyAre)
{
    // Static so the capture-free lambda can count; reset because the value outlives one run of the
    // test.
    static int calls = 0;
    calls = 0;
    {
        const ScopedPauseReplacement replaced([](double) { ++calls; });
        precisePause(1.0);
        EXPECT_FALSE(preparePausingThread());
    }
    EXPECT_EQ(calls, 1);
    precisePause(0.1);
    EXPECT_EQ(calls, 1);
}
