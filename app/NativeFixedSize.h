#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps a window that is not resizable at its size on Linux, where JUCE does not manage to: it
// writes the window's size limits for the window manager and then writes its size hints over
// them, so a window manager or another program can resize the window after all. Once the window
// is on screen (by then the server has all that JUCE sent about it) this writes the limits again,
// after which the window manager refuses every resize; should the window still show at another
// size, it asks for the fixed size again. A window manager may also map the window at a place of
// its own choosing instead of where the program put it; it is moved back there while it settles. Elsewhere JUCE's own
// non-resizable windows already do this, and this does nothing.
class NativeFixedSize final : private juce::Timer
{
public:
    NativeFixedSize(juce::Component& window, juce::Rectangle<int> size);
    ~NativeFixedSize() override;

    // The window may have been resized: check it again until it shows at its size.
    void watch();

private:
    void timerCallback() override;
    // True once the window shows at its size with the limits written.
    bool settle();

    // Puts the window back where the program placed it if the window manager chose otherwise.
    bool takePlace(void* nativeWindow, double scale);

    juce::Component& window;
    const juce::Rectangle<int> size;
    const juce::Point<int> place;
    int placeAttempts = 0;
    int confirmations = 0;
    void* display = nullptr;

    JUCE_DECLARE_NON_COPYABLE(NativeFixedSize)
};
