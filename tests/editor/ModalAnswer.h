#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Ends a dialog's modal state with −1 once `boundMs` have passed. It lives as long as the dialog, so
// that nothing of it is left waiting when a test is over.
class ModalBound final : private juce::Timer, private juce::ComponentListener
{
public:
    static void start(juce::DialogWindow& dialog, int boundMs) { new ModalBound(dialog, boundMs); }

private:
    ModalBound(juce::DialogWindow& d, int boundMs) : dialog(d)
    {
        dialog.addComponentListener(this);
        startTimer(boundMs);
    }
    ~ModalBound() override { dialog.removeComponentListener(this); }

    void timerCallback() override
    {
        stopTimer();
        if (dialog.isCurrentlyModal())
            dialog.exitModalState(-1);
    }
    void componentBeingDeleted(juce::Component&) override { delete this; }

    juce::DialogWindow& dialog;
};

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

            ModalBound::start(*dialog, boundMs);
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
