#include "device/PacingThread.h"

#include "device/PrecisePause.h"

#if JUCE_LINUX || JUCE_BSD
#include <pthread.h>
#include <sched.h>
#endif

namespace
{
// On Linux 0 to 10 maps onto the round-robin priorities 1 to 99: about 50, below the audio
// threads a sound server runs, above every ordinary program.
constexpr int realtimePriority = 5;
} // namespace

PacingThread::PacingThread(std::function<void()> w) : juce::Thread("paced MIDI sending"), work(std::move(w))
{
}

PacingThread::~PacingThread()
{
    if (started)
        waitUntilFinished();
}

bool PacingThread::startRealtime()
{
    juce::Thread::RealtimeOptions options;
    options.priority = realtimePriority;
    realtime = startRealtimeThread(options);
    return realtime;
}

bool PacingThread::start()
{
    started = startRealtime() || startThread();
    if (!started)
        run();
    return started;
}

bool PacingThread::runToEnd()
{
    started = startRealtime();
    if (started)
    {
        waitUntilFinished();
        return true;
    }
    const ScopedPausingThread prepared;
    work();
    finished = true;
    done.signal();
    return false;
}

void PacingThread::waitUntilFinished()
{
    done.wait(-1);
    // The thread has left the work and ends within microseconds; JUCE's own wait looks only
    // every 2 ms, which would lengthen a 74 ms dump by up to that much. Short sleeps rather than
    // yields: beside CPU-bound processes each yield gives the processor away for a whole slice.
    const auto lookEnd = juce::Time::getMillisecondCounterHiRes() + 1.0;
    while (isThreadRunning() && juce::Time::getMillisecondCounterHiRes() < lookEnd)
        precisePause(0.02);
    waitForThreadToExit(-1);
}

void PacingThread::run()
{
    preparePausingThread();
    work();
    finished = true;
    done.signal();
}

bool PacingThread::raiseCallingThread()
{
#if JUCE_LINUX || JUCE_BSD
    // As JUCE maps a realtime thread's priority.
    const auto min = juce::jmax(0, sched_get_priority_min(SCHED_RR));
    const auto max = juce::jmax(1, sched_get_priority_max(SCHED_RR));
    const sched_param param{juce::jmap(realtimePriority, 0, 10, min, max)};
    if (pthread_setschedparam(pthread_self(), SCHED_RR, &param) == 0)
        return true;
#endif
    preparePausingThread();
    return false;
}
