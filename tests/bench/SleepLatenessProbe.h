#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

// A bare thread that sleeps 1 ms at a time and notes how late it wakes: what the machine itself
// (its kernel, or the hypervisor that runs it) costs any thread waiting on a timer, as the message
// loop does between its messages. Run beside a message-loop probe, it tells the machine's stalls
// from the program's.
class SleepLatenessProbe
{
public:
    SleepLatenessProbe() : thread([this] { run(); }) {}
    ~SleepLatenessProbe() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    // Read after stop().
    double longestLateMs() const { return longestMs; }
    int timesLateOverLimit() const { return lateOverLimit; }

    static constexpr double lateLimitMs = 20.0;

    SleepLatenessProbe(const SleepLatenessProbe&) = delete;
    SleepLatenessProbe& operator=(const SleepLatenessProbe&) = delete;

private:
    void run()
    {
        using Clock = std::chrono::steady_clock;
        constexpr std::chrono::milliseconds pause{1};
        while (running)
        {
            const auto start = Clock::now();
            std::this_thread::sleep_for(pause);
            const auto lateMs =
                std::chrono::duration<double, std::milli>(Clock::now() - start - pause).count();
            longestMs = std::max(longestMs, lateMs);
            if (lateMs > lateLimitMs)
                ++lateOverLimit;
        }
    }

    std::atomic<bool> running{true};
    double longestMs = 0;
    int lateOverLimit = 0;
    std::thread thread;
};
