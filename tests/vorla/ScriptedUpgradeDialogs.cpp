/*
 * Implements the scripted dialog double's out-of-line members. runPicker and chooseFileToOpen
 * record each title (and pattern), then take the next answer from the front of a queue. When the
 * queue is empty they cancel, returning 0 or an empty File. pause records the requested time and
 * exposes endEarly through lastEndEarly only while onPause runs. It waits for real, by pumping the
 * message loop, only when realPauses is set. The static factories build PickerAnswer callables
 * that read the picker's ComboBox children.
 */
#include "tests/vorla/ScriptedUpgradeDialogs.h"

#include <gtest/gtest.h>

int ScriptedUpgradeDialogs::runPicker(juce::Component& picker, const juce::String& title, juce::Component*)
{
    // The title is recorded before the queue is checked, so pickerTitles also counts pickers that
    // were cancelled for want of an answer.
    pickerTitles.add(title);
    if (pickerAnswers.empty())
        return 0;
    // The answer is moved out and popped before it runs, so an answer that opens another picker
    // meets the next scripted answer, not itself.
    auto answer = std::move(pickerAnswers.front());
    pickerAnswers.pop_front();
    return answer(picker);
}

juce::File ScriptedUpgradeDialogs::chooseFileToOpen(const juce::String& title, const juce::File&,
                                                    const juce::String& pattern)
{
    chooserTitles.add(title);
    chooserPatterns.add(pattern);
    if (fileAnswers.empty())
        return {};
    auto answer = std::move(fileAnswers.front());
    fileAnswers.pop_front();
    return answer();
}

void ScriptedUpgradeDialogs::pause(int ms, const std::function<bool()>& endEarly)
{
    pauses.push_back(ms);
    // currentEndEarly is set only around the onPause call, so lastEndEarly() reports false outside
    // that callback.
    currentEndEarly = endEarly;
    if (onPause)
        onPause(ms);
    currentEndEarly = nullptr;
    if (!realPauses)
        return;
    const auto end = juce::Time::getMillisecondCounterHiRes() + ms;
    // Pumps the message loop in 5 ms slices so queued callbacks still run during a real pause; it
    // stops at the deadline or as soon as endEarly returns true.
    while (juce::Time::getMillisecondCounterHiRes() < end && !(endEarly && endEarly()))
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
}

ScriptedUpgradeDialogs::PickerAnswer ScriptedUpgradeDialogs::choose(const juce::String& itemText)
{
    return [itemText](juce::Component& picker)
    {
        // Searches every ComboBox child in order and selects the first item whose text matches
        // exactly. The synchronous notification lets the picker react before the returned 1
        // confirms it. With no match it records a test failure and answers 0 (cancel).
        for (auto* child : picker.getChildren())
            if (auto* box = dynamic_cast<juce::ComboBox*>(child))
                for (int i = 0; i < box->getNumItems(); ++i)
                    if (box->getItemText(i) == itemText)
                    {
                        box->setSelectedItemIndex(i, juce::sendNotificationSync);
                        return 1;
                    }
        ADD_FAILURE() << "the picker offers no item " << itemText;
        return 0;
    };
}

ScriptedUpgradeDialogs::PickerAnswer ScriptedUpgradeDialogs::seeing(juce::StringArray& items,
                                                                    juce::String& selected, PickerAnswer then)
{
    // items and selected are captured by reference, so they must outlive every call of the answer.
    // With several ComboBoxes, items gathers all their entries and selected keeps the last box's
    // text.
    return [&items, &selected, then](juce::Component& picker)
    {
        for (auto* child : picker.getChildren())
            if (auto* box = dynamic_cast<juce::ComboBox*>(child))
            {
                for (int i = 0; i < box->getNumItems(); ++i)
                    items.add(box->getItemText(i));
                selected = box->getText();
            }
        return then(picker);
    };
}

ScriptedUpgradeDialogs::PickerAnswer ScriptedUpgradeDialogs::cancel()
{
    return [](juce::Component&) { return 0; };
}

ScriptedUpgradeDialogs::PickerAnswer ScriptedUpgradeDialogs::confirmSelection()
{
    return [](juce::Component&) { return 1; };
}
