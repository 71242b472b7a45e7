#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Answers a modal dialog from inside its modal loop, the way a user would: once the loop runs,
// `answer` gets the content of the dialog that is modal then. A dialog that is still modal
// `boundMs` later is ended with −1, so that a test that fails cannot hang.
inline void answerModalDialog(std::function<void(juce::Component& content)> answer, int boundMs = 5000)
{
    juce::MessageManager::callAsync(
        [answer = std::move(answer), boundMs]
        {
            auto* dialog = dynamic_cast<juce::DialogWindow*>(juce::Component::getCurrentlyModalComponent());
            if (dialog == nullptr || dialog->getContentComponent() == nullptr)
                return;

            juce::Component::SafePointer<juce::DialogWindow> guarded(dialog);
            juce::Timer::callAfterDelay(boundMs,
                                        [guarded]
                                        {
                                            if (guarded != nullptr && guarded->isCurrentlyModal())
                                                guarded->exitModalState(-1);
                                        });
            answer(*dialog->getContentComponent());
        });
}

// The button of that text among the children of `parent`.
inline juce::Button& buttonIn(juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
        if (auto* found = dynamic_cast<juce::Button*>(child);
            found != nullptr && found->getButtonText() == text)
            return *found;
    throw std::runtime_error(("no button " + text).toStdString());
}
