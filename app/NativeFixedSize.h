#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// Keeps a window that is not resizable at its size on Linux, and has the window manager map it at
// its place. JUCE writes a window's size limits for the window manager and, in the same call, its
// place and size over them, so a window manager or another program could resize the window after
// all. This writes limits, place and size together on JUCE's own connection to the X server, with
// no polling: before the window shows, once the window manager has it, and after each time JUCE
// has set the window's bounds again (which it does when it paints the window into a new backing
// image, and for every change of bounds the program makes). Elsewhere JUCE's non-resizable
// windows already keep their size, and this only shows the window.
class NativeFixedSize final
{
public:
    // The window is set up (not resizable, at its bounds) but not yet on the desktop.
    explicit NativeFixedSize(juce::TopLevelWindow& window);

    // Puts the window on the desktop with its size and place written, painted but hidden; it
    // maps whole once it is made visible.
    void putOnDesktop();
    // Puts the window on the desktop and shows it.
    void show();
    // Call from the window's paintOverChildren().
    void painted();
    // Call when the window has been minimised or restored.
    void minimisationChanged();
    // Call after the program has changed the window's bounds.
    void boundsChanged();

private:
    void write(bool showing);

    juce::TopLevelWindow& window;
    std::optional<juce::uint32> lastPaintMs;
    bool writtenWhileShowing = false;

    JUCE_DECLARE_NON_COPYABLE(NativeFixedSize)
};
