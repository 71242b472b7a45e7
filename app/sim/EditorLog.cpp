/*
 * Every 20 ms this asks the finder for the editor and gathers its controller line, selected
 * element, listening state and the focused component's title into one JSON object. The text is
 * appended only when it differs from the last text appended.
 */
#include "app/sim/EditorLog.h"

#include "editor/ContentComponent.h"

namespace
{
constexpr int editorLookEveryMs = 20;
} // namespace

EditorLog::EditorLog(const juce::File& f, std::function<juce::Component*()> editor)
    : file(f), findEditor(std::move(editor))
{
    startTimer(editorLookEveryMs);
}

EditorLog::~EditorLog()
{
    stopTimer();
}

void EditorLog::timerCallback()
{
    auto* editor = dynamic_cast<ContentComponent*>(findEditor());
    // While no editor is found, nothing is compared and the last text is kept. The next line
    // written is then the first state that differs from the one before the editor went.
    if (editor == nullptr)
        return;

    auto* line = dynamic_cast<juce::Label*>(editor->findChildWithID("controllerLine"));
    auto* selected = editor->findSelectedControl();
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    auto* state = new juce::DynamicObject();
    state->setProperty("line", line != nullptr ? line->getText() : juce::String());
    state->setProperty("selected", selected != nullptr ? selected->getTitle() : juce::String());
    state->setProperty("listening", editor->getControllerListener().isOpen());
    state->setProperty("focus", focused != nullptr ? focused->getTitle() : juce::String());
    const auto text = juce::JSON::toString(juce::var(state), true);
    if (text == last)
        return;
    last = text;
    file.appendText(text + "\n");
}
