#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

// Runs one piece of paced sending (the firmware upload, the mapping dump) on a thread of its own,
// with realtime scheduling where the system grants it, so that its pauses end on time on a busy
// machine. Where the system refuses (on Linux a user outside the audio group, or without a realtime
// priority limit), the work runs all the same on an ordinary thread, prepared as
// preparePausingThread() says.
class PacingThread final : private juce::Thread
{
public:
    explicit PacingThread(std::function<void()> work);
    // Waits until the work has ended.
    ~PacingThread() override;

    // Starts the work on its thread. Should no thread start at all, it runs the work on the calling
    // thread before returning false.
    bool start();
    // Whether the running or finished work was given realtime scheduling.
    bool isRealtime() const { return realtime; }
    bool isFinished() const { return finished; }
    // Blocks until the work has ended; call only after start().
    void waitUntilFinished();
    // Runs the work to its end before returning, for a caller that waits for it anyway: on a
    // realtime thread where granted; where refused, on the calling thread itself, prepared for
    // its pauses while it runs (a thread of its own would first wait for a processor, a whole
    // slice of a CPU-bound process on a busy machine, and the caller again when woken at the end).
    // Returns whether it ran with realtime scheduling.
    bool runToEnd();

    // Gives the calling thread the pacing thread's realtime scheduling where granted, and else
    // prepares it as preparePausingThread() does; returns whether it is realtime. For the thread
    // that delivers a paced transfer's answers: an answer that waits for an ordinary thread on a
    // busy machine stretches every packet.
    static bool raiseCallingThread();

private:
    // Starts the work on a realtime thread where the system grants one.
    bool startRealtime();
    void run() override;

    std::function<void()> work;
    std::atomic<bool> finished{false};
    bool realtime = false;
    bool started = false;
    juce::WaitableEvent done{true};

    JUCE_DECLARE_NON_COPYABLE(PacingThread)
};
