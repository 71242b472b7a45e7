// Has JUCE's headers declare its X11 window system (on Linux only).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "app/sim/WindowLog.h"
#include "app/X11WindowOf.h"

#include <algorithm>

namespace
{
constexpr int pollMs = 20;

// Paints the whole window now if it is on screen, and returns whether it did: the window is
// mapped and viewable, and no earlier picture of it is still on its way to the X server. The
// paint has reached the server when this returns.
bool paintedOnScreen(juce::TopLevelWindow& window)
{
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return false;
#if JUCE_LINUX
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return false;

    const auto handle = x11WindowOf(*peer);
    auto* x11 = juce::X11Symbols::getInstance();
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        XWindowAttributes attributes{};
        if (x11->xGetWindowAttributes(display, handle, &attributes) == 0 ||
            attributes.map_state != IsViewable)
            return false;
    }
    if (system->getNumPaintsPendingForWindow(handle) > 0)
        return false;
#endif

    peer->repaint(window.getLocalBounds());
    peer->performAnyPendingRepaintsNow();

#if JUCE_LINUX
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    x11->xSync(display, False);
#endif
    return true;
}
} // namespace

WindowLog::WindowLog(const juce::File& f) : file(f)
{
    file.deleteFile();
    file.create();
    startTimer(pollMs);
}

WindowLog::~WindowLog()
{
    stopTimer();
}

void WindowLog::timerCallback()
{
    seen.erase(std::remove_if(seen.begin(), seen.end(), [](const auto& p) { return p == nullptr; }),
               seen.end());

    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* component = desktop.getComponent(i);
        auto* window = dynamic_cast<juce::TopLevelWindow*>(component);
        if (window == nullptr || !window->isShowing())
            continue;
        if (std::find(seen.begin(), seen.end(), component) != seen.end())
            continue;
        if (!paintedOnScreen(*window))
            continue;

        seen.emplace_back(component);
        log(*window);
    }
}

void WindowLog::log(juce::TopLevelWindow& window)
{
    auto* entry = new juce::DynamicObject();
    entry->setProperty("title", window.getName());

    if (dynamic_cast<juce::AlertWindow*>(&window) != nullptr)
    {
        // A message box describes itself as "<title>. <message>".
        entry->setProperty("kind", "messageBox");
        entry->setProperty(
            "message", window.getDescription().fromFirstOccurrenceOf(window.getName() + ". ", false, false));
    }
    else
    {
        entry->setProperty("kind", "window");
    }

    file.appendText(juce::JSON::toString(juce::var(entry), true) + "\n");
}
