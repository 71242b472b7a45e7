/*
 * Supplies the real UploadClock: the high-resolution counter, precisePause, and a plain wait on
 * the event.
 */
#include "vorla/firmware/UploadClock.h"

#include "device/PrecisePause.h"

namespace vorla
{
namespace
{
class SystemClock final : public UploadClock
{
public:
    double nowMs() override { return juce::Time::getMillisecondCounterHiRes(); }
    void pause(double milliseconds) override { precisePause(milliseconds); }
    bool wait(juce::WaitableEvent& event, int timeoutMs) override { return event.wait(timeoutMs); }
};
} // namespace

UploadClock& UploadClock::system()
{
    // Built on first use; every call returns the same one.
    static SystemClock clock;
    return clock;
}
} // namespace vorla
