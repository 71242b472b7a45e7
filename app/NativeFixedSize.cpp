#include "app/NativeFixedSize.h"

#if JUCE_LINUX
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace
{
constexpr int retryMs = 50;
constexpr int maxPlaceAttempts = 20;
constexpr int requiredConfirmations = 10;
} // namespace

NativeFixedSize::NativeFixedSize(juce::Component& w, juce::Rectangle<int> s)
    : window(w), size(s), place(w.getPosition())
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
    confirmations = 0;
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

    if (!takePlace(peer->getNativeHandle(), peer->getPlatformScaleFactor()))
        return false;

    if (attributes.width != physical.getWidth() || attributes.height != physical.getHeight())
    {
        XResizeWindow(x, handle, static_cast<unsigned>(physical.getWidth()),
                      static_cast<unsigned>(physical.getHeight()));
        XFlush(x);
        return false;
    }

    // JUCE writes the hints on a connection of its own, so a write of JUCE's can still land after
    // ours: the limits count as written only once they have read back unchanged several times.
    auto* hints = XAllocSizeHints();
    if (hints == nullptr)
        return true;

    long supplied = 0;
    XSync(x, False);
    const bool limited = XGetWMNormalHints(x, handle, hints, &supplied) != 0 &&
                         (hints->flags & PMinSize) != 0 && (hints->flags & PMaxSize) != 0 &&
                         hints->min_width == physical.getWidth() && hints->max_width == physical.getWidth() &&
                         hints->min_height == physical.getHeight() &&
                         hints->max_height == physical.getHeight();
    confirmations = limited ? confirmations + 1 : 0;

    if (!limited)
    {
        hints->flags = PMinSize | PMaxSize;
        hints->min_width = hints->max_width = physical.getWidth();
        hints->min_height = hints->max_height = physical.getHeight();
        XSetWMNormalHints(x, handle, hints);
        XFlush(x);
    }
    XFree(hints);
    return confirmations >= requiredConfirmations;
#else
    return true;
#endif
}

bool NativeFixedSize::takePlace(void* nativeWindow, double scale)
{
#if JUCE_LINUX
    if (placeAttempts >= maxPlaceAttempts)
        return true;

    // JUCE may not hear that the window manager put the window elsewhere, so ask the server.
    auto* x = static_cast<Display*>(display);
    const auto handle = static_cast<::Window>(reinterpret_cast<juce::pointer_sized_uint>(nativeWindow));
    int rootX = 0, rootY = 0;
    ::Window child = 0;
    XTranslateCoordinates(x, handle, DefaultRootWindow(x), 0, 0, &rootX, &rootY, &child);

    if (juce::Point<int>(rootX, rootY) == (place.toDouble() * scale).roundToInt())
        return true;

    // JUCE sends a move only for a position it does not think the window has already.
    ++placeAttempts;
    window.setTopLeftPosition(place.translated(0, 1));
    window.setTopLeftPosition(place);
    return false;
#else
    juce::ignoreUnused(nativeWindow, scale);
    return true;
#endif
}
