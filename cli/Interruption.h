#pragma once

#include <csignal>

// Catches Ctrl-C (SIGINT) while it exists: the signal only raises a flag, which the message thread
// reads, so that a running upload can end at a packet boundary and reset the device. A blocking
// call the signal interrupts ends with EINTR rather than going on.
class ScopedInterruption
{
public:
    ScopedInterruption();
    ~ScopedInterruption();
    ScopedInterruption(const ScopedInterruption&) = delete;
    ScopedInterruption& operator=(const ScopedInterruption&) = delete;

    static bool raised();
    // How many times Ctrl-C came (counting stops at 2).
    static int count();

private:
    struct sigaction previous
    {
    };
};
