#pragma once

#include "vorla/wizard/UpgradeDialogs.h"

#include <deque>
#include <functional>
#include <vector>

// Stands in for every dialog of the upgrade wizard while installed: records what would be shown
// and answers pickers and file choosers from scripts (cancelling when none is left). Pauses take
// no time unless `realPauses` is set.
class ScriptedUpgradeDialogs final : public vorla::UpgradeDialogs
{
public:
    struct Message
    {
        juce::MessageBoxIconType icon;
        juce::String title;
        juce::String text;
        bool async;
    };
    using PickerAnswer = std::function<int(juce::Component& picker)>;

    ScriptedUpgradeDialogs() { replaceForTesting(this); }
    ~ScriptedUpgradeDialogs() override { replaceForTesting(nullptr); }

    int runPicker(juce::Component& picker, const juce::String& title, juce::Component*) override;
    void showMessage(juce::MessageBoxIconType icon, const juce::String& title,
                     const juce::String& text) override
    {
        messages.push_back({icon, title, text, false});
    }
    bool showMessageWithOffer(juce::MessageBoxIconType icon, const juce::String& title,
                              const juce::String& text, const juce::String& offer) override
    {
        messages.push_back({icon, title, text, false});
        offers.add(offer);
        return takeOffer;
    }
    void showMessageAsync(juce::MessageBoxIconType icon, const juce::String& title,
                          const juce::String& text) override
    {
        messages.push_back({icon, title, text, true});
    }
    bool confirm(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text) override
    {
        confirmations.push_back({icon, title, text, false});
        return confirmAnswer;
    }
    juce::File chooseFileToOpen(const juce::String& title, const juce::File& start,
                                const juce::String& pattern) override;
    bool confirmStop(juce::MessageBoxIconType icon, const juce::String& title,
                     const juce::String& text) override
    {
        stopQuestions.push_back({icon, title, text, false});
        if (whileStopQuestionOpen)
            whileStopQuestionOpen();
        return stopAnswer;
    }
    void pause(int ms, const std::function<bool()>& endEarly) override;
    void dismissAbove(juce::Component&) override { ++dismissals; }

    // Picker answers: choose the port or version with that item text and confirm; confirm what
    // is selected; cancel.
    static PickerAnswer choose(const juce::String& itemText);
    static PickerAnswer confirmSelection();
    static PickerAnswer cancel();
    // Notes the items of the picker's box and the selected one, then answers with `then`.
    static PickerAnswer seeing(juce::StringArray& items, juce::String& selected, PickerAnswer then);

    std::vector<Message> messages;
    // The second buttons of the boxes that had one, and whether the user takes them.
    juce::StringArray offers;
    bool takeOffer = false;
    std::vector<Message> confirmations;
    bool confirmAnswer = false;
    std::vector<Message> stopQuestions;
    bool stopAnswer = false;
    // Runs while the stop question is open, before it is answered.
    std::function<void()> whileStopQuestionOpen;

    std::deque<PickerAnswer> pickerAnswers;
    juce::StringArray pickerTitles;

    std::deque<std::function<juce::File()>> fileAnswers;
    juce::StringArray chooserTitles, chooserPatterns;

    std::vector<int> pauses;
    // Called at every pause; lastEndEarly() tells whether the pause would end early now.
    std::function<void(int ms)> onPause;
    bool lastEndEarly() const { return currentEndEarly && currentEndEarly(); }
    bool realPauses = false;

    int dismissals = 0;

private:
    std::function<bool()> currentEndEarly;
};
