#pragma once

#include <thread>

// JUCE builds its list of the system's fonts the first time any text is measured or drawn, by
// opening every font file there is: about a third of the time to the main window's first frame.
// This builds it on a thread of its own while the message thread opens the display and reads the
// settings. JUCE's list is not made for two threads: nothing may measure or draw text between
// start() and finish().
class FontListWarmUp
{
public:
    FontListWarmUp() = default;
    ~FontListWarmUp();

    void start();
    // Waits until the list is built. Safe to call when never started, and more than once.
    void finish();

private:
    std::thread worker;
};
