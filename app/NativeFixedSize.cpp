// Has JUCE's headers declare its X11 window system (on Linux only).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "app/NativeFixedSize.h"
#include "app/X11WindowOf.h"

namespace
{
// JUCE lets a window's backing image go after three seconds without painting; a paint after a
// pause this long may have made a new one.
constexpr juce::uint32 paintPauseMs = 1000;
} // namespace

NativeFixedSize::NativeFixedSize(juce::TopLevelWindow& w) : window(w) {}

void NativeFixedSize::show()
{
    putOnDesktop();
    window.setVisible(true);
}

void NativeFixedSize::putOnDesktop()
{
    window.addToDesktop();

    // The first paint makes JUCE set the window's bounds again: paint before the window shows, so
    // that the window manager places it once.
    if (auto* peer = window.getPeer())
    {
        peer->repaint(window.getLocalBounds());
        peer->performAnyPendingRepaintsNow();
    }
    write(false);
}

void NativeFixedSize::painted()
{
    const auto now = juce::Time::getMillisecondCounter();
    const bool afterPause = lastPaintMs.has_value() && now - *lastPaintMs >= paintPauseMs;
    lastPaintMs = now;
    // The first paint while showing comes once the window manager has the window.
    if (window.isVisible() && (!writtenWhileShowing || afterPause))
        write(true);
}

void NativeFixedSize::minimisationChanged()
{
    // Minimised before its first paint: the window manager has the window all the same.
    if (!writtenWhileShowing)
        write(true);
}

void NativeFixedSize::boundsChanged()
{
    write(window.isVisible());
}

void NativeFixedSize::write(bool showing)
{
    writtenWhileShowing = writtenWhileShowing || showing;
#if JUCE_LINUX
    auto* peer = window.getPeer();
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    if (peer == nullptr || system == nullptr || system->getDisplay() == nullptr)
        return;

    const auto handle = x11WindowOf(*peer);
    const auto bounds = juce::Desktop::getInstance().getDisplays().logicalToPhysical(peer->getBounds());
    auto* x11 = juce::X11Symbols::getInstance();

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* hints = x11->xAllocSizeHints();
    if (hints == nullptr)
        return;

    // Before the window shows, its place is that of the window itself, not of the frame the window
    // manager puts around it (of a size known only once the window shows). Once the window manager
    // has it, the place is that of the frame, as JUCE reckons when it places the window.
    hints->flags = USPosition | USSize | PMinSize | PMaxSize | PWinGravity;
    hints->win_gravity = showing ? NorthWestGravity : StaticGravity;
    hints->x = bounds.getX();
    hints->y = bounds.getY();
    hints->width = hints->min_width = hints->max_width = bounds.getWidth();
    hints->height = hints->min_height = hints->max_height = bounds.getHeight();
    x11->xSetWMNormalHints(system->getDisplay(), handle, hints);
    x11->xFlush(system->getDisplay());
    x11->xFree(hints);
#endif
}
