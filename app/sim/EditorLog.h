#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Writes a line of JSON to a file whenever what the editor shows of the controller changes:
// {"line": the line under the panel, "selected": the title of the selected panel element or "",
// "listening": whether the controller's input is open, "focus": the title of the component with
// the keyboard focus or ""}. JUCE draws its texts itself, so the on-screen tests read them here.
class EditorLog final : private juce::Timer
{
public:
    // `editor` finds the editor, which may come and go.
    EditorLog(const juce::File& file, std::function<juce::Component*()> editor);
    ~EditorLog() override;

private:
    void timerCallback() override;

    const juce::File file;
    std::function<juce::Component*()> findEditor;
    juce::String last;

    JUCE_DECLARE_NON_COPYABLE(EditorLog)
};
