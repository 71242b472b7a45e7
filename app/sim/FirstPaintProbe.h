#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// An invisible 1 x 1 child laid over a window's top left corner. The first time the window is
// painted it writes the wall-clock time (milliseconds since 1970) to a file, for the start-up
// benchmark. It draws nothing and lets every click through.
class FirstPaintProbe final : public juce::Component
{
public:
    explicit FirstPaintProbe(const juce::File& file);

    void paint(juce::Graphics&) override;

private:
    const juce::File file;
    bool stamped = false;

    JUCE_DECLARE_NON_COPYABLE(FirstPaintProbe)
};
