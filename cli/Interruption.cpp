#include "cli/Interruption.h"

#include <atomic>

namespace
{
// Written by the handler, on whichever thread the signal lands, and read on others.
std::atomic<int> interrupted{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

extern "C"
{
    static void onInterrupt(int)
    {
        auto seen = interrupted.load();
        while (seen < 2 && !interrupted.compare_exchange_weak(seen, seen + 1))
        {
        }
    }
}
} // namespace

ScopedInterruption::ScopedInterruption()
{
    interrupted = 0;
    // No SA_RESTART: a blocking call the signal lands in ends with EINTR instead of waiting on.
    struct sigaction action
    {
    };
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous);
}

ScopedInterruption::~ScopedInterruption()
{
    sigaction(SIGINT, &previous, nullptr);
}

bool ScopedInterruption::raised()
{
    return interrupted.load() != 0;
}

int ScopedInterruption::count()
{
    return interrupted.load();
}
