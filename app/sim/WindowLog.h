#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Writes a line of JSON to a file for every top-level window that appears on screen:
// {"title": ..., "kind": "messageBox" | "window", "message": ...}; "message" is a message box's
// text (JUCE draws message boxes itself, so their text cannot be read from outside).
// A window's line is written once the window is on screen with its content drawn: on X11 a window
// just mapped shows what lay below it until it is painted, so a picture taken after the line
// shows the window as the program drew it.
class WindowLog final : private juce::Timer
{
public:
    explicit WindowLog(const juce::File& file);
    ~WindowLog() override;

private:
    void timerCallback() override;
    void log(juce::TopLevelWindow& window);

    const juce::File file;
    std::vector<juce::Component::SafePointer<juce::Component>> seen;

    JUCE_DECLARE_NON_COPYABLE(WindowLog)
};
