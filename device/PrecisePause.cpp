#include "device/PrecisePause.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <thread>

namespace
{
// What a short sleep may overshoot by on a loaded machine; the rest of the pause is spun.
constexpr double spinMarginMs = 0.25;
} // namespace

void precisePause(double milliseconds)
{
    const auto start = juce::Time::getHighResolutionTicks();
    const auto end = start + juce::Time::secondsToHighResolutionTicks(milliseconds / 1000.0);

    const auto sleepMs = milliseconds - spinMarginMs;
    if (sleepMs > 0)
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(sleepMs));

    while (juce::Time::getHighResolutionTicks() < end)
        std::this_thread::yield();
}
