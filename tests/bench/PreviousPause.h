#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <thread>

// The pause the upload and the dump used before, kept as the benchmarks' comparison: it sleeps
// for all but 0.25 ms and yields until the end. Beside CPU-bound processes each yield hands the
// processor to one of them for a whole slice.
inline void previousPrecisePause(double milliseconds)
{
    constexpr double spinMarginMs = 0.25;
    const auto end = juce::Time::getHighResolutionTicks() +
                     juce::Time::secondsToHighResolutionTicks(milliseconds / 1000.0);
    const auto sleepMs = milliseconds - spinMarginMs;
    if (sleepMs > 0)
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(sleepMs));
    while (juce::Time::getHighResolutionTicks() < end)
        std::this_thread::yield();
}
