#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <map>

// Runs actions on a thread of its own at given times (juce::Time::getMillisecondCounterHiRes),
// to within a fraction of a millisecond. Pending actions are dropped when it is destroyed.
class DelayedActions : private juce::Thread
{
public:
    DelayedActions();
    ~DelayedActions() override;

    void callAt(double timeMs, std::function<void()> action);

    // Stops the thread; actions still pending never run.
    void stop();

private:
    void run() override;

    juce::CriticalSection lock;
    std::multimap<double, std::function<void()>> pending;
    juce::WaitableEvent wake;
};
