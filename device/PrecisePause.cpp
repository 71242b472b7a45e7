#include "device/PrecisePause.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>

#if defined(__linux__)
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace
{
std::atomic<void (*)(double)> replacement{nullptr};

#if defined(__linux__)
// The kernel's struct sched_attr (its first version), which the C library does not declare here.
struct SchedulingAttributes
{
    std::uint32_t size;
    std::uint32_t policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    std::uint64_t runtime;
    std::uint64_t deadline;
    std::uint64_t period;
};
#endif

// The fair scheduler's shortest slice: a thread that wakes with it is let in ahead of threads
// that have used their longer slices.
constexpr std::uint64_t shortSliceNs = 100'000;

// How much earlier than its deadline a pause's sleep ends, learnt per thread from how late its
// sleeps wake; the rest of the pause is spun. A thread whose processor was idle wakes tens of
// microseconds late (the processor has to leave its idle state first), and over a thousand pauses
// of a millisecond that adds up to several percent; beside busy processors a sleep wakes within
// a few microseconds, so little is learnt and almost nothing spun, and the short slice is not
// used up by spinning.
thread_local std::int64_t sleepEndsEarlyNs = 0;
constexpr std::int64_t longestSpinNs = 200'000;
// How quickly the estimate follows the latest wake-ups: an eighth of the difference each pause.
constexpr std::int64_t learningShare = 8;

std::int64_t monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

#if defined(__linux__)
// Gives the calling fair thread a slice of `runtimeNs` (0: the scheduler's default); false where
// the thread is not a fair one or the call is refused.
bool setFairSlice(std::uint64_t runtimeNs)
{
    SchedulingAttributes attributes{};
    if (syscall(SYS_sched_getattr, 0, &attributes, sizeof(attributes), 0) != 0)
        return false;
    if (attributes.policy != SCHED_OTHER && attributes.policy != SCHED_BATCH)
        return false;
    attributes.size = sizeof(attributes);
    attributes.flags = 0;
    attributes.runtime = runtimeNs;
    return syscall(SYS_sched_setattr, 0, &attributes, 0) == 0;
}
#endif

timespec toTimespec(std::int64_t ns)
{
    return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}
} // namespace

void precisePause(double milliseconds)
{
    if (const auto pause = replacement.load(std::memory_order_relaxed))
        return pause(milliseconds);
    if (milliseconds <= 0)
        return;

    const auto start = monotonicNs();
    const auto deadline = start + static_cast<std::int64_t>(milliseconds * 1e6 + 0.999);
    const auto wake = std::max(start, deadline - sleepEndsEarlyNs);
    if (wake > start)
    {
        const auto until = toTimespec(wake);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR)
        {
        }
        const auto late = std::clamp<std::int64_t>(monotonicNs() - wake, 0, longestSpinNs);
        sleepEndsEarlyNs += (late - sleepEndsEarlyNs) / learningShare;
    }
    // Never short: the pause ends at its deadline, not before, without giving up the processor.
    while (monotonicNs() < deadline)
    {
    }
}

bool preparePausingThread()
{
#if defined(__linux__)
    if (replacement.load(std::memory_order_relaxed) != nullptr)
        return false;
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    if (!setFairSlice(shortSliceNs))
        return false;
    // Kernels before 6.12 take the call and ignore the slice of a fair thread.
    SchedulingAttributes taken{};
    return syscall(SYS_sched_getattr, 0, &taken, sizeof(taken), 0) == 0 && taken.runtime == shortSliceNs;
#else
    return false;
#endif
}

ScopedPausingThread::ScopedPausingThread()
{
#if defined(__linux__)
    if (replacement.load(std::memory_order_relaxed) != nullptr)
        return;
    timerSlackNs = prctl(PR_GET_TIMERSLACK, 0UL, 0UL, 0UL, 0UL);
    sliceTaken = preparePausingThread();
#endif
}

ScopedPausingThread::~ScopedPausingThread()
{
#if defined(__linux__)
    if (timerSlackNs > 0)
        prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(timerSlackNs), 0UL, 0UL, 0UL);
    if (sliceTaken)
        setFairSlice(0);
#endif
}

ScopedPauseReplacement::ScopedPauseReplacement(void (*pause)(double)) : previous(replacement.exchange(pause))
{
}

ScopedPauseReplacement::~ScopedPauseReplacement()
{
    replacement.store(previous);
}
