#include "app/NativeFixedSize.h"

#if JUCE_LINUX
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace
{
constexpr int retryMs = 50;
} // namespace

NativeFixedSize::NativeFixedSize(juce::Component& w, juce::Rectangle<int> s) : window(w), size(s)
{
#if JUCE_LINUX
    // A connection of our own: JUCE keeps its display to itself.
    display = XOpenDisplay(nullptr);
#endif
    watch();
}

NativeFixedSize::~NativeFixedSize()
{
    stopTimer();
#if JUCE_LINUX
    if (display != nullptr)
        XCloseDisplay(static_cast<Display*>(display));
#endif
}

void NativeFixedSize::watch()
{
    if (!settle())
        startTimer(retryMs);
}

void NativeFixedSize::timerCallback()
{
    if (settle())
        stopTimer();
}

bool NativeFixedSize::settle()
{
#if JUCE_LINUX
    auto* peer = window.getPeer();
    auto* x = static_cast<Display*>(display);
    if (peer == nullptr || x == nullptr)
        return true;

    const auto handle =
        static_cast<::Window>(reinterpret_cast<juce::pointer_sized_uint>(peer->getNativeHandle()));
    const auto physical = (size.toDouble() * peer->getPlatformScaleFactor()).toNearestInt();

    XWindowAttributes attributes{};
    if (XGetWindowAttributes(x, handle, &attributes) == 0 || attributes.map_state != IsViewable)
        return false;

    if (attributes.width != physical.getWidth() || attributes.height != physical.getHeight())
    {
        XResizeWindow(x, handle, static_cast<unsigned>(physical.getWidth()),
                      static_cast<unsigned>(physical.getHeight()));
        XFlush(x);
        return false;
    }

    if (auto* hints = XAllocSizeHints())
    {
        hints->flags = PMinSize | PMaxSize;
        hints->min_width = hints->max_width = physical.getWidth();
        hints->min_height = hints->max_height = physical.getHeight();
        XSetWMNormalHints(x, handle, hints);
        XFree(hints);
        XFlush(x);
    }
#endif
    return true;
}
