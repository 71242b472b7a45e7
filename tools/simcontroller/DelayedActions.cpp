/*
 * Runs callbacks on a background thread at times on the high-resolution millisecond counter.
 * callAt queues an action under the lock and signals the event; run takes the first pending entry
 * once its time has passed and calls it outside the lock.
 */
#include "tools/simcontroller/DelayedActions.h"

#include "device/PrecisePause.h"

#include <optional>

namespace
{
// Below this the thread pauses precisely instead of waiting on its event.
constexpr double preciseBelowMs = 2.0;
} // namespace

DelayedActions::DelayedActions() : juce::Thread("simulated controller timer")
{
    startThread();
}

DelayedActions::~DelayedActions()
{
    stop();
}

void DelayedActions::stop()
{
    signalThreadShouldExit();
    wake.signal();
    // Signalling wake first makes an indefinite wait return, so the thread sees the exit flag.
    stopThread(2000);
}

void DelayedActions::callAt(double timeMs, std::function<void()> action)
{
    {
        const juce::ScopedLock sl(lock);
        pending.emplace(timeMs, std::move(action));
    }
    wake.signal();
}

void DelayedActions::run()
{
    while (!threadShouldExit())
    {
        std::function<void()> due;
        std::optional<double> remainingMs;
        {
            const juce::ScopedLock sl(lock);
            if (!pending.empty())
            {
                remainingMs = pending.begin()->first - juce::Time::getMillisecondCounterHiRes();
                if (*remainingMs <= 0)
                {
                    due = std::move(pending.begin()->second);
                    pending.erase(pending.begin());
                }
            }
        }

        if (due)
            due();
        else if (!remainingMs)
            wake.wait(-1);
        else if (*remainingMs < preciseBelowMs)
            precisePause(*remainingMs);
        else
            wake.wait(static_cast<int>(*remainingMs - 1));
    }
}
