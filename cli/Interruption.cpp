#include "cli/Interruption.h"

#include <csignal>

namespace
{
volatile std::sig_atomic_t interrupted = 0;

extern "C" void onInterrupt(int)
{
    if (interrupted < 2)
        interrupted = interrupted + 1;
}
} // namespace

ScopedInterruption::ScopedInterruption()
{
    interrupted = 0;
    previous = std::signal(SIGINT, onInterrupt);
}

ScopedInterruption::~ScopedInterruption()
{
    std::signal(SIGINT, previous);
}

bool ScopedInterruption::raised()
{
    return interrupted != 0;
}

int ScopedInterruption::count()
{
    return interrupted;
}
