// Has JUCE's headers declare its X11 window system (on Linux only).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "app/QueuedXEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

namespace
{
constexpr int intervalMs = 10;
// How long after the last request it goes on looking: besides the requests, the calls that take
// the events of one kind out of Xlib's queue read the rest into it, and JUCE makes those while it
// handles what a request brought.
constexpr double lookForMs = 1000;

std::atomic<QueuedXEvents*> instance{nullptr};
std::atomic<double> lastRequestMs{0};

void noteRequest()
{
    lastRequestMs = juce::Time::getMillisecondCounterHiRes();
    if (auto* self = instance.load())
        self->requestMade();
}

#if JUCE_LINUX
using AfterFunction = int (*)(::Display*);
AfterFunction previousAfterFunction = nullptr;
juce::X11Symbols::XSync juceSync = nullptr;

::Display* displayOfJuce()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    return system != nullptr ? system->getDisplay() : nullptr;
}
#endif
} // namespace

QueuedXEvents::QueuedXEvents()
{
#if JUCE_LINUX
    juce::XWindowSystem::getInstance();
    auto* display = displayOfJuce();
    if (display == nullptr)
        return;
    instance = this;
    // Xlib calls the after function once each request is made, on the thread that made it; but
    // not after a sync, which JUCE makes through its table of X calls.
    const AfterFunction afterRequest = [](::Display* d)
    {
        noteRequest();
        return previousAfterFunction != nullptr ? previousAfterFunction(d) : 0;
    };
    auto* x11 = juce::X11Symbols::getInstance();
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        previousAfterFunction = XSetAfterFunction(display, afterRequest);
        juceSync = x11->xSync;
        x11->xSync = [](::Display* d, Bool discard)
        {
            juceSync(d, discard);
            noteRequest();
        };
    }
#endif
    noteRequest();
}

QueuedXEvents::~QueuedXEvents()
{
#if JUCE_LINUX
    if (instance.exchange(nullptr) != nullptr)
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xSync = juceSync;
        if (auto* display = displayOfJuce())
            XSetAfterFunction(display, previousAfterFunction);
    }
#endif
    stopTimer();
}

void QueuedXEvents::requestMade()
{
    if (!looking.exchange(true))
        startTimer(intervalMs);
}

void QueuedXEvents::timerCallback()
{
#if JUCE_LINUX
    if (auto* display = displayOfJuce())
    {
        auto* x11 = juce::X11Symbols::getInstance();
        int queued = 0;
        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            queued = x11->xEventsQueued(display, QueuedAlready);
        }
        if (queued > 0)
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(x11->xConnectionNumber(display));
    }
#endif
    const auto quietFor = [] { return juce::Time::getMillisecondCounterHiRes() - lastRequestMs.load(); };
    if (quietFor() < lookForMs)
        return;
    stopTimer();
    looking = false;
    // A request made on another thread since the look above starts it again.
    if (quietFor() < lookForMs)
        requestMade();
}
