#include "device/PrecisePause.h"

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

timespec plus(timespec t, double milliseconds)
{
    constexpr std::int64_t nsPerSecond = 1'000'000'000;
    const auto ns = t.tv_nsec + static_cast<std::int64_t>(milliseconds * 1e6 + 0.999);
    t.tv_sec += static_cast<time_t>(ns / nsPerSecond);
    t.tv_nsec = static_cast<long>(ns % nsPerSecond);
    return t;
}
} // namespace

void precisePause(double milliseconds)
{
    if (const auto pause = replacement.load(std::memory_order_relaxed))
        return pause(milliseconds);
    if (milliseconds <= 0)
        return;

    // No spin before the deadline: beside CPU-bound processes a spinning thread loses the
    // processor as often as a sleeping one wakes late, and with the short slice it wakes in time.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto deadline = plus(now, milliseconds);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR)
    {
    }
}

bool preparePausingThread()
{
#if defined(__linux__)
    if (replacement.load(std::memory_order_relaxed) != nullptr)
        return false;
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);

    SchedulingAttributes attributes{};
    if (syscall(SYS_sched_getattr, 0, &attributes, sizeof(attributes), 0) != 0)
        return false;
    if (attributes.policy != SCHED_OTHER && attributes.policy != SCHED_BATCH)
        return false;
    attributes.size = sizeof(attributes);
    attributes.flags = 0;
    attributes.runtime = shortSliceNs;
    if (syscall(SYS_sched_setattr, 0, &attributes, 0) != 0)
        return false;
    // Kernels before 6.12 take the call and ignore the slice of a fair thread.
    SchedulingAttributes taken{};
    return syscall(SYS_sched_getattr, 0, &taken, sizeof(taken), 0) == 0 && taken.runtime == shortSliceNs;
#else
    return false;
#endif
}

ScopedPauseReplacement::ScopedPauseReplacement(void (*pause)(double)) : previous(replacement.exchange(pause))
{
}

ScopedPauseReplacement::~ScopedPauseReplacement()
{
    replacement.store(previous);
}
