#pragma once

#include "tests/bench/SleepLatenessProbe.h"

#include <juce_events/juce_events.h>

#include <functional>

// Measures the longest time the message loop went without running a 1 ms timer, when it ended, and
// how often it went longer than the bare thread's limit. `onTick`, when given, runs at each tick.
struct StallProbe : juce::Timer
{
    explicit StallProbe(std::function<void()> tick = {}) : onTick(std::move(tick)) { startTimer(1); }
    ~StallProbe() override { stopTimer(); }
    void timerCallback() override
    {
        const auto t = juce::Time::getMillisecondCounterHiRes();
        if (last > 0 && t - last > SleepLatenessProbe::lateLimitMs)
            ++stallsOverLimit;
        if (last > 0 && t - last > longestMs)
        {
            longestMs = t - last;
            longestEndedMs = t;
        }
        last = t;
        if (onTick)
            onTick();
    }
    std::function<void()> onTick;
    double last = 0;
    double longestMs = 0;
    double longestEndedMs = 0;
    int stallsOverLimit = 0;
};
