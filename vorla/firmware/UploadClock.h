#pragma once

#include <juce_core/juce_core.h>

namespace vorla
{
// The time an upload runs on: the pauses between its messages and its waits for the device's
// answers. The system's clock is the real one; a test may run an upload on a clock it steps itself.
class UploadClock
{
public:
    virtual ~UploadClock() = default;

    // Milliseconds from a fixed point.
    virtual double nowMs() = 0;
    // Returns when at least `milliseconds` have passed.
    virtual void pause(double milliseconds) = 0;
    // Returns when `event` is signalled (true) or `timeoutMs` have passed (false).
    virtual bool wait(juce::WaitableEvent& event, int timeoutMs) = 0;

    static UploadClock& system();
};
} // namespace vorla
