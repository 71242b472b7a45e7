#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Writes a line of JSON to a file whenever what the firmware wizard says of where it stands
// changes: {"title": the window's title, "heading": the line above the progress bar, "step4": the
// fourth step's button, "step4Text": its description, "step4Tip": its tooltip}. JUCE draws its
// texts itself, so the on-screen tests read them here.
class WizardLog final : private juce::Timer
{
public:
    explicit WizardLog(const juce::File& file);
    ~WizardLog() override;

private:
    void timerCallback() override;

    const juce::File file;
    juce::String last;

    JUCE_DECLARE_NON_COPYABLE(WizardLog)
};
