/*
 * Every 20 ms, finds the window whose content is the firmware upgrade wizard and reads its title,
 * heading and the fourth step's button text, description and tooltip into one JSON object. The
 * object is appended to the file only when its text differs from the last one written. Nothing is
 * written while no such window exists, and `last` is kept across those gaps, so a wizard that
 * reopens unchanged adds no line.
 */
#include "app/sim/WizardLog.h"

#include "vorla/wizard/FirmwareUpgradeComponent.h"

namespace
{
constexpr int wizardLookEveryMs = 20;

vorla::FirmwareUpgradeComponent* findWizard()
{
    // Counts down from the highest window index and returns the first match, so with two wizards
    // open the one at the higher index is read.
    for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
        if (auto* window = dynamic_cast<juce::ResizableWindow*>(juce::TopLevelWindow::getTopLevelWindow(i)))
            if (auto* wizard = dynamic_cast<vorla::FirmwareUpgradeComponent*>(window->getContentComponent()))
                return wizard;
    return nullptr;
}

juce::String textOf(juce::Component& wizard, const juce::String& id)
{
    auto* child = wizard.findChildWithID(id);
    if (auto* label = dynamic_cast<juce::Label*>(child))
        return label->getText();
    if (auto* button = dynamic_cast<juce::Button*>(child))
        return button->getButtonText();
    return {};
}
} // namespace

WizardLog::WizardLog(const juce::File& f) : file(f)
{
    startTimer(wizardLookEveryMs);
}

WizardLog::~WizardLog()
{
    stopTimer();
}

void WizardLog::timerCallback()
{
    auto* wizard = findWizard();
    if (wizard == nullptr)
        return;

    auto* window = wizard->findParentComponentOfClass<juce::DialogWindow>();
    auto* step4 = dynamic_cast<juce::Button*>(wizard->findChildWithID("stepButton4"));
    auto* state = new juce::DynamicObject();
    state->setProperty("title", window != nullptr ? window->getName() : juce::String());
    state->setProperty("heading", textOf(*wizard, "heading"));
    state->setProperty("step4", textOf(*wizard, "stepButton4"));
    state->setProperty("step4Text", textOf(*wizard, "stepDescription4"));
    state->setProperty("step4Tip", step4 != nullptr ? step4->getTooltip() : juce::String());
    const auto text = juce::JSON::toString(juce::var(state), true);
    if (text == last)
        return;
    last = text;
    file.appendText(text + "\n");
}
