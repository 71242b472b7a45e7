// Has JUCE's headers declare its X11 window system (on Linux only).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "app/QueuedXEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

#include <atomic>

namespace
{
std::atomic<QueuedXEvents*> instance{nullptr};

void noteCall()
{
    if (auto* self = instance.load())
        self->callMade();
}

#if JUCE_LINUX
using AfterFunction = int (*)(::Display*);
AfterFunction previousAfterFunction = nullptr;
// JUCE makes these through its table of X calls, and Xlib calls no after function for them.
juce::X11Symbols::XSync juceSync = nullptr;
juce::X11Symbols::XCheckTypedWindowEvent juceCheckTypedWindowEvent = nullptr;
juce::X11Symbols::XCheckWindowEvent juceCheckWindowEvent = nullptr;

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
    // Xlib calls the after function once each request is made (and its answer read), on the
    // thread that made it.
    const AfterFunction afterRequest = [](::Display* d)
    {
        noteCall();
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
            noteCall();
        };
        juceCheckTypedWindowEvent = x11->xCheckTypedWindowEvent;
        x11->xCheckTypedWindowEvent = [](::Display* d, ::Window w, int type, XEvent* event)
        {
            const auto found = juceCheckTypedWindowEvent(d, w, type, event);
            noteCall();
            return found;
        };
        juceCheckWindowEvent = x11->xCheckWindowEvent;
        x11->xCheckWindowEvent = [](::Display* d, ::Window w, long mask, XEvent* event)
        {
            const auto found = juceCheckWindowEvent(d, w, mask, event);
            noteCall();
            return found;
        };
    }
#endif
    noteCall();
}

QueuedXEvents::~QueuedXEvents()
{
#if JUCE_LINUX
    if (instance.exchange(nullptr) != nullptr)
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        auto* x11 = juce::X11Symbols::getInstance();
        x11->xSync = juceSync;
        x11->xCheckTypedWindowEvent = juceCheckTypedWindowEvent;
        x11->xCheckWindowEvent = juceCheckWindowEvent;
        if (auto* display = displayOfJuce())
            XSetAfterFunction(display, previousAfterFunction);
    }
#endif
    cancelPendingUpdate();
}

void QueuedXEvents::callMade()
{
#if JUCE_LINUX
    // The length of the queue is a plain field of the display: read without the lock, at worst it
    // is a call late, and every call that adds to the queue comes back here.
    if (auto* display = displayOfJuce(); display != nullptr && XQLength(display) > 0)
        triggerAsyncUpdate();
#endif
}

void QueuedXEvents::handleAsyncUpdate()
{
#if JUCE_LINUX
    if (auto* display = displayOfJuce())
    {
        auto* x11 = juce::X11Symbols::getInstance();
        int queued = 0;
        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            queued = XQLength(display);
        }
        if (queued > 0)
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(x11->xConnectionNumber(display));
    }
#endif
}
