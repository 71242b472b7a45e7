// Has JUCE's headers declare its X11 window system (on Linux only).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "a11y/XKeyEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace a11y
{
namespace
{
// Xlib's KeyPress, a name JUCE's headers take back for its own class.
constexpr int xKeyPress = 2;

XKeyEvents* current = nullptr;
juce::X11Symbols::XNextEvent juceNextEvent = nullptr;

XKey keyOf(XKeyEvent& event)
{
    KeySym keysym = NoSymbol;
    char text[8];
    XLookupString(&event, text, sizeof(text), &keysym, nullptr);
    const char* name = keysym != NoSymbol ? XKeysymToString(keysym) : nullptr;
    return {event.type == xKeyPress,           static_cast<uint32_t>(keysym),
            static_cast<int>(event.keycode),   event.state,
            static_cast<uint32_t>(event.time), name != nullptr ? juce::String(name) : juce::String()};
}

// JUCE takes each event with this call while it holds its X lock, and hands it on after letting
// go; an event whose window is none it passes over.
int nextEvent(::Display* display, XEvent* event)
{
    const auto result = juceNextEvent(display, event);
    if (current != nullptr && (event->type == xKeyPress || event->type == KeyRelease) &&
        current->offer(keyOf(event->xkey)))
        event->xany.window = None;
    return result;
}
} // namespace

XKeyEvents::XKeyEvents(std::function<bool(const XKey&)> offer) : offerKey(std::move(offer))
{
    jassert(current == nullptr);
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* x11 = juce::X11Symbols::getInstance();
    juceNextEvent = x11->xNextEvent;
    x11->xNextEvent = nextEvent;
    current = this;
}

XKeyEvents::~XKeyEvents()
{
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    juce::X11Symbols::getInstance()->xNextEvent = juceNextEvent;
    current = nullptr;
}
} // namespace a11y
