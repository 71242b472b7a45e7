#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// Looks at the MIDI outputs about once a second (JUCE tells of no plugged or unplugged port on
// Linux). While no output is chosen, a controller of the five models that appears is chosen, the
// one the editor's own pick would take. A chosen output stays chosen whether or not it is there,
// so the same port coming back is the chosen one again and nothing the user picked is replaced.
// The chosen output is g_lastSelectedDevice.
class OutputWatch final : private juce::Timer
{
public:
    // `changed` runs on the message thread when the chosen output or its presence changed;
    // `picked` tells that the watch chose it.
    explicit OutputWatch(std::function<void(bool picked)> changed);
    ~OutputWatch() override;

    // Looks once, now.
    void look();
    bool isChosenPresent() const { return present; }

    static constexpr int intervalMs = 1000;
    // Whether watches made from now on look on their own; the simulator's benchmark compares the
    // idle program with and without.
    static void setLooksByTimer(bool byTimer);

private:
    void timerCallback() override { look(); }

    std::function<void(bool)> changed;
    juce::String shown;
    bool present = false;
    bool looked = false;
};
