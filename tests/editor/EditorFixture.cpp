/*
 * Builds the editor for tests and finds its parts. SetUp clears the remembered output name and
 * creates the device manager before any editor. makeEditor builds the editor and sends its message
 * and success boxes into the messages list. The finders look children up by component id, title or
 * button text, and throw when none matches. The finders dereference the editor, so tests call them
 * only after makeEditor.
 */
#include "tests/editor/EditorFixture.h"

#include "editor/DeviceSelectHelper.h"

void EditorTest::SetUp()
{
    FreshDeviceManager::SetUp();
    // A name remembered by an earlier test would otherwise steer this test's choice of output.
    g_lastSelectedDevice.clear();
    // As at start-up, the device manager (with the factory record) exists before the editor.
    orbek();
}

void EditorTest::TearDown()
{
    // The editor is destroyed before the base teardown, so it never outlives the device manager it
    // was built on.
    editor.reset();
    g_lastSelectedDevice.clear();
    FreshDeviceManager::TearDown();
}

ContentComponent& EditorTest::makeEditor()
{
    editor = std::make_unique<ContentComponent>();
    // Both lambdas capture the fixture. The editor is destroyed in TearDown while the fixture
    // still exists, so they never run on a dead fixture.
    editor->showMessage = [this](const juce::String& title, const juce::String& text) {
        messages.push_back({title, text, false});
    };
    editor->showSuccess = [this](const juce::String& title, const juce::String& text) {
        messages.push_back({title, text, true});
    };
    return *editor;
}

namespace
{
// findChildWithID looks only at direct children. A missing child and one of another type both
// throw.
template <typename Child> Child& childWithId(juce::Component& parent, const juce::String& componentId)
{
    if (auto* found = dynamic_cast<Child*>(parent.findChildWithID(componentId)))
        return *found;
    throw std::runtime_error(("no child " + componentId).toStdString());
}
} // namespace

juce::ComboBox& EditorTest::box(const juce::String& componentId)
{
    return childWithId<juce::ComboBox>(*editor, componentId);
}

MapComboBox& EditorTest::mapBox(const juce::String& componentId)
{
    return childWithId<MapComboBox>(*editor, componentId);
}

juce::Label& EditorTest::label(const juce::String& componentId)
{
    return childWithId<juce::Label>(*editor, componentId);
}

MixerSection& EditorTest::panel()
{
    return childWithId<MixerSection>(*editor, "mixerSection");
}

MappableButton& EditorTest::element(const juce::String& title)
{
    // Searches the panel's direct children and returns the first button with that title.
    for (auto* child : panel().getChildren())
        if (auto* button = dynamic_cast<MappableButton*>(child);
            button != nullptr && button->getTitle() == title)
            return *button;
    throw std::runtime_error(("no panel element " + title).toStdString());
}

CommandButton& EditorTest::command(const juce::String& text)
{
    for (auto* child : editor->getChildren())
        if (auto* button = dynamic_cast<CommandButton*>(child);
            button != nullptr && button->getButtonText() == text)
            return *button;
    throw std::runtime_error(("no command button " + text).toStdString());
}

void EditorTest::select(const juce::String& title)
{
    editor->buttonClicked(&element(title));
}

void EditorTest::choose(const juce::String& boxId, int itemId)
{
    auto& chosen = box(boxId);
    // EXPECT, not ASSERT: a disabled box is reported, yet the choice is still made.
    // sendNotificationSync runs the box's listener before returning, as a user's choice would.
    EXPECT_TRUE(chosen.isEnabled()) << boxId << " is disabled: the user cannot choose from it";
    chosen.setSelectedId(itemId, juce::sendNotificationSync);
}

void EditorTest::useHuiMode()
{
    // Adds a map for the mode to the modes tree, then makes the mode current.
    orbek().getModes().appendChild(CtMap(CtMode(CtMode::proTools)).getState(), nullptr);
    orbek().setCtMode(CtMode(CtMode::proTools));
}

juce::String selectedText(const juce::ComboBox& box)
{
    // An index of -1, meaning nothing selected, gives an empty string.
    return box.getSelectedItemIndex() < 0 ? juce::String() : box.getItemText(box.getSelectedItemIndex());
}
