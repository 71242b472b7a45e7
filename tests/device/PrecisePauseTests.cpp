#include "device/PrecisePause.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

TEST(PrecisePause, IsNeverShorterThanAsked)
{
    for (const double ms : {0.0, 0.05, 0.3, 1.0, 2.0, 4.5})
        for (int run = 0; run < 20; ++run)
        {
            const auto start = juce::Time::getHighResolutionTicks();
            precisePause(ms);
            const auto elapsedMs =
                juce::Time::highResolutionTicksToSeconds(juce::Time::getHighResolutionTicks() - start) *
                1000.0;
            ASSERT_GE(elapsedMs, ms) << "run " << run;
        }
}
