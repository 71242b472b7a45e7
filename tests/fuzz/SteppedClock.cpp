/*
 * Time moves only inside pause, wait and runNextBefore. Pending actions live in a multimap ordered
 * by time, so actions due at the same time run in the order they were added.
 */
#include "tests/fuzz/SteppedClock.h"

#include "tests/fuzz/FuzzSupport.h"

#include <algorithm>

void SteppedClock::pause(double milliseconds)
{
    // A negative pause counts as zero.
    advanceTo(now + std::max(0.0, milliseconds));
}

bool SteppedClock::wait(juce::WaitableEvent& event, int timeoutMs)
{
    const auto end = now + std::max(0, timeoutMs);
    for (;;)
    {
        if (!ports.waitUntilDelivered(10000))
            FuzzSupport::fail("the device's answers were not delivered");
        if (event.wait(0))
            return true;
        // For example, with now at 0 and a timeout of 100, an action at 60 runs and the loop
        // rechecks the event. With nothing due before 100, now becomes 100 and the wait fails.
        if (!runNextBefore(end))
        {
            now = end;
            return false;
        }
    }
}

void SteppedClock::at(double timeMs, std::function<void()> action)
{
    pending.emplace(timeMs, std::move(action));
}

void SteppedClock::advanceTo(double timeMs)
{
    while (runNextBefore(timeMs))
    {
    }
    now = std::max(now, timeMs);
}

bool SteppedClock::runNextBefore(double timeMs)
{
    const auto next = pending.begin();
    if (next == pending.end() || next->first > timeMs)
        return false;
    // The max keeps an action queued for a past time from moving the clock backwards.
    now = std::max(now, next->first);
    // The action is taken out before it runs, so it may call at() without disturbing this entry.
    const auto action = std::move(next->second);
    pending.erase(next);
    action();
    return true;
}
