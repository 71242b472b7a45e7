#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A quiet line in the editor's top strip: the chosen MIDI output and whether it is there, after a
// small dot (filled when it is). Screen readers read it as text, with a description that says the
// same in words. Clicks go through to the editor below.
class ConnectionIndicator final : public juce::Label
{
public:
    ConnectionIndicator();

    // `outputName` empty: no output is chosen.
    void show(const juce::String& outputName, bool present);
    bool showsPresent() const { return present; }

    void paint(juce::Graphics& g) override;

private:
    bool present = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ConnectionIndicator)
};
