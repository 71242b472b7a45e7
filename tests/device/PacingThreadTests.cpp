/*
 * Tests that PacingThread runs its work function on a thread of its own, and that the thread runs
 * under SCHED_RR exactly when isRealtime says so. The work still runs when a ScopedRealtimeRefusal
 * denies realtime scheduling. runToEnd uses a realtime thread if one is granted. Otherwise it runs
 * the work on the caller with timer slack lowered to 1 ns, then restores the caller's timer slack
 * and scheduling slice.
 */
#include "device/PacingThread.h"
#include "tests/support/RealtimeRefusal.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <thread>

namespace
{
struct Seen
{
    std::thread::id thread;
    int policy = -1;
};

// Starts the pacer and blocks until the work has run. Inside the work it records the thread id and
// scheduling policy, and it reports through realtime whether the pacer got realtime scheduling.
Seen runPaced(bool& realtime)
{
    Seen seen;
    PacingThread pacer(
        [&seen]
        {
            seen.thread = std::this_thread::get_id();
            sched_param param{};
            pthread_getschedparam(pthread_self(), &seen.policy, &param);
        });
    EXPECT_TRUE(pacer.start());
    pacer.waitUntilFinished();
    EXPECT_TRUE(pacer.isFinished());
    realtime = pacer.isRealtime();
    return seen;
}
} // namespace

TEST(PacingThread, RunsTheWorkOnAThreadOfItsOwnRealtimeExactlyWhenItSaysSo)
{
    bool realtime = false;
    const auto seen = runPaced(realtime);
    EXPECT_NE(seen.thread, std::this_thread::get_id());
    // The policy is SCHED_RR exactly when the pacer reports realtime, whichever way the platform
    // decides.
    EXPECT_EQ(seen.policy == SCHED_RR, realtime);
}

TEST(PacingThread, RunsTheWorkAllTheSameWhereRealtimeIsRefused)
{
    const ScopedRealtimeRefusal refused;
    bool realtime = true;
    const auto seen = runPaced(realtime);
    EXPECT_FALSE(realtime);
    EXPECT_NE(seen.thread, std::this_thread::get_id());
    EXPECT_EQ(seen.policy, SCHED_OTHER);
}

namespace
{
struct ThreadState
{
    std::thread::id thread;
    long timerSlackNs = 0;
    std::uint64_t sliceNs = 0;
};

// Reads the calling thread's timer slack through prctl and its scheduling attributes through the
// raw sched_getattr syscall. The struct follows the kernel's sched_attr layout, and its runtime
// field is taken as the slice.
ThreadState stateOfThisThread()
{
    struct
    {
        std::uint32_t size, policy;
        std::uint64_t flags;
        std::int32_t nice;
        std::uint32_t priority;
        std::uint64_t runtime, deadline, period;
    } attributes{};
    syscall(SYS_sched_getattr, 0, &attributes, sizeof(attributes), 0);
    return {std::this_thread::get_id(), prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0), attributes.runtime};
}
} // namespace

TEST(PacingThread, WorkRunToItsEndWithRealtimeRefusedRunsOnTheCallerPreparedAndLeavesItAsItWas)
{
    const auto before = stateOfThisThread();
    // The default slack must be above 1 ns, or the drop to 1 ns during the work could not be seen.
    ASSERT_GT(before.timerSlackNs, 1);
    ThreadState during;
    bool realtime = true;
    {
        const ScopedRealtimeRefusal refused;
        PacingThread pacer([&during] { during = stateOfThisThread(); });
        // With realtime refused, runToEnd returns false and runs the work on the calling thread.
        realtime = pacer.runToEnd();
        EXPECT_TRUE(pacer.isFinished());
    }
    EXPECT_FALSE(realtime);
    EXPECT_EQ(during.thread, std::this_thread::get_id());
    EXPECT_EQ(during.timerSlackNs, 1);

    const auto after = stateOfThisThread();
    EXPECT_EQ(after.timerSlackNs, before.timerSlackNs);
    EXPECT_EQ(after.sliceNs, before.sliceNs) << "the caller keeps the pacing slice";
}

TEST(PacingThread, WorkRunToItsEndWithRealtimeGrantedRunsOnARealtimeThread)
{
    std::thread::id ranOn;
    int policy = -1;
    PacingThread pacer(
        [&]
        {
            ranOn = std::this_thread::get_id();
            sched_param param{};
            pthread_getschedparam(pthread_self(), &policy, &param);
        });
    const bool realtime = pacer.runToEnd();
    EXPECT_TRUE(pacer.isFinished());
    // The work leaves the caller's thread exactly when runToEnd reports realtime.
    EXPECT_EQ(ranOn != std::this_thread::get_id(), realtime);
    EXPECT_EQ(policy == SCHED_RR, realtime);
}
