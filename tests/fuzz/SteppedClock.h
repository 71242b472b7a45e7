#pragma once

#include "device/VirtualMidiPorts.h"
#include "vorla/firmware/UploadClock.h"

#include <functional>
#include <map>

// An upload clock that moves only when the upload pauses or waits, so that an upload against an
// in-process device takes no real time, whatever its pauses and time-outs. A pause passes at once.
// A wait first lets every answer the device has given so far reach the program, then either finds
// its event signalled or moves the clock to the next answer the device has put off (see at()),
// or else to the end of its time-out. The device's side sees the same order of messages and the
// same times between them as on the system's clock.
class SteppedClock final : public vorla::UploadClock
{
public:
    explicit SteppedClock(VirtualMidiPorts& p) : ports(p) {}

    double nowMs() override { return now; }
    void pause(double milliseconds) override;
    bool wait(juce::WaitableEvent& event, int timeoutMs) override;

    // Runs `action` (on the upload's thread) once the clock reaches `timeMs`.
    void at(double timeMs, std::function<void()> action);
    // Drops the actions not yet run.
    void dropPending() { pending.clear(); }

private:
    // Runs the actions due up to `timeMs`, each at its own time, and ends at `timeMs`.
    void advanceTo(double timeMs);
    bool runNextBefore(double timeMs);

    VirtualMidiPorts& ports;
    double now = 0;
    std::multimap<double, std::function<void()>> pending;
};
