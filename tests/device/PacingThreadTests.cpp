#include "device/PacingThread.h"
#include "tests/support/RealtimeRefusal.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <thread>

namespace
{
struct Seen
{
    std::thread::id thread;
    int policy = -1;
};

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
