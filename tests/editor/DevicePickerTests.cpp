// Which MIDI outputs the editor offers and remembers, and what the picker's buttons do.
#include "editor/DeviceSelectComponent.h"
#include "editor/DeviceSelectHelper.h"
#include "tests/editor/EditorFixture.h"
#include "tests/editor/ModalAnswer.h"

using DevicePicker = EditorTest;

namespace
{
// Returns the first ComboBox among the picker's direct children, and throws when there is none so
// the test fails instead of dereferencing null.
juce::ComboBox& deviceBoxOf(DeviceSelectComponent& picker)
{
    for (auto* child : picker.getChildren())
        if (auto* found = dynamic_cast<juce::ComboBox*>(child))
            return *found;
    throw std::runtime_error("no device box");
}

// The picker in a dialog like the one of the editor's "Connect", but off the screen (these tests
// have none). As there, the close button, Cancel and Escape hide the dialog; on the screen JUCE
// then ends its modal loop with 0, which this dialog does itself.
class PickerDialog final : public juce::DialogWindow
{
public:
    // Escape triggers the close button, and the window is not added to the desktop.
    // setContentNonOwned leaves the picker owned by the test and sizes the dialog to it.
    explicit PickerDialog(DeviceSelectComponent& picker)
        : juce::DialogWindow("Select your device", juce::Colours::lightgrey, true, false)
    {
        setContentNonOwned(&picker, true);
        setVisible(true);
    }

    // Hides instead of deleting, because the dialog lives on the test's stack.
    void closeButtonPressed() override { setVisible(false); }

    // Hiding while modal ends the loop with 0, which runModal returns. The isCurrentlyModal check
    // keeps a hide outside the loop from calling exitModalState.
    void visibilityChanged() override
    {
        juce::DialogWindow::visibilityChanged();
        if (!isVisible() && isCurrentlyModal())
            exitModalState(0);
    }

    int runModal() { return runModalLoop(); }
};

// Item texts in index order, for comparison with an expected list.
juce::StringArray itemsOf(juce::ComboBox& box)
{
    juce::StringArray items;
    for (int i = 0; i < box.getNumItems(); ++i)
        items.add(box.getItemText(i));
    return items;
}
} // namespace

class DevicePickerWithPorts : public DevicePicker
{
protected:
    void SetUp() override
    {
        DevicePicker::SetUp();
        // The first name is added twice and one name is not a maker port, so the tests can see
        // both de-duplication and filtering.
        for (const auto* name : {"Dravin 5 Quib", "Vorla MIDI Port", "Other Synth", "Dravin 5 Quib"})
            ports.addOutput(name, nullptr);
    }
};

TEST_F(DevicePickerWithPorts, offersEachOfTheMakersOutputsOnceInSystemOrder)
{
    // Only the two recognised names appear, each once, in the order they were first added.
    EXPECT_EQ(DeviceSelectHelper::getDeviceNames(), juce::StringArray("Dravin 5 Quib", "Vorla MIDI Port"));

    DeviceSelectComponent picker;
    auto& box = deviceBoxOf(picker);
    EXPECT_EQ(itemsOf(box), juce::StringArray("Dravin 5 Quib", "Vorla MIDI Port"));
    // Item ids start at 1 for index 0.
    EXPECT_EQ(box.getItemId(0), 1);
    EXPECT_EQ(box.getItemId(1), 2);
}

TEST_F(DevicePicker, leavesOutEmptyNames)
{
    // An empty name and a blank one are both dropped.
    for (const auto* name : {"", "   ", "Dravin 3 Quib"})
        ports.addOutput(name, nullptr);
    EXPECT_EQ(DeviceSelectHelper::getDeviceNames(), juce::StringArray("Dravin 3 Quib"));
}

TEST_F(DevicePicker, recognisesTheMakersPortNames)
{
    // Matching ignores case and word order, as the upper-case and swapped-word cases show. A
    // single word of a name is not enough.
    const std::pair<const char*, bool> cases[] = {
        {"Dravin 5 Quib", true},
        {"DRAVIN 5 QUIB", true},
        {"quib dravin", true},
        {"Dravin 5", false},
        {"Dravin 5 vorla midi", true},
        {"Vorla MIDI Port", true},
        {"vorla", false},
        {"MIDI Through", false},
        {"Other Synth", false},
        {"", false},
    };
    for (const auto& [name, valid] : cases)
        EXPECT_EQ(DeviceSelectHelper::validDeviceName(name), valid) << name;
}

TEST_F(DevicePicker, firstDeviceOfTheFamilyIsOneOfTheFiveModels)
{
    struct Case
    {
        juce::StringArray outputs;
        const char* expected;
    };
    const Case cases[] = {
        {{"Vorla MIDI Port", "Dravin 8 Quib"}, "Dravin 8 Quib"},
        {{"Vorla MIDI Port"}, ""},
        {{"Dravin 3 Quib", "Dravin 6 Quib"}, "Dravin 3 Quib"},
        {{"Dravin 8S Quib", "Dravin 4 Quib"}, "Dravin 4 Quib"},
        {{}, ""},
    };
    // Each case adds its outputs, checks, then removes them so the next case starts with none.
    for (const auto& c : cases)
    {
        for (const auto& name : c.outputs)
            ports.addOutput(name, nullptr);
        // The first output that is a numbered model wins: in the fourth case the "8S" name is
        // skipped and the later model is returned. With no such output the result is an empty
        // name.
        EXPECT_EQ(getFirstDevnamByPidRange(), c.expected) << c.outputs.joinIntoString(", ");
        for (const auto& name : c.outputs)
            ports.removePorts(name);
    }
}

TEST_F(DevicePickerWithPorts, preselectsTheRememberedDeviceOrElseTheFirst)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Vorla MIDI Port", "Vorla MIDI Port"},
        {"Dravin 5 Quib", "Dravin 5 Quib"},
        {"Unplugged Dravin 4 Quib", "Dravin 5 Quib"},
        {"", "Dravin 5 Quib"},
    };
    // A remembered name that is offered is preselected. One that is absent or empty falls back to
    // the first item, while getLastSelectedDevice still returns the remembered name unchanged.
    for (const auto& [remembered, preselected] : cases)
    {
        g_lastSelectedDevice = remembered;
        DeviceSelectComponent picker;
        EXPECT_EQ(deviceBoxOf(picker).getText(), preselected) << remembered;
        EXPECT_EQ(picker.getLastSelectedDevice(), remembered);
    }
}

TEST_F(DevicePicker, selectsNothingWithoutAnyOutput)
{
    DeviceSelectComponent picker;
    EXPECT_EQ(deviceBoxOf(picker).getNumItems(), 0);
    // With nothing offered, no item is selected and the index is -1.
    EXPECT_EQ(deviceBoxOf(picker).getSelectedItemIndex(), -1);
}

TEST_F(DevicePickerWithPorts, connectRemembersTheChosenDevice)
{
    DeviceSelectComponent picker;
    // Id 2 is the second offered name; a synchronous notification lets the picker see the choice
    // before Connect.
    deviceBoxOf(picker).setSelectedId(2, juce::sendNotificationSync);
    picker.buttonClicked(&buttonIn(picker, "Connect"));

    EXPECT_EQ(g_lastSelectedDevice, "Vorla MIDI Port");
    EXPECT_EQ(picker.getLastSelectedDevice(), "Vorla MIDI Port");
}

TEST_F(DevicePicker, connectWithNothingOfferedRemembersNothing)
{
    g_lastSelectedDevice = "Dravin 5 Quib";
    DeviceSelectComponent picker;
    // With nothing offered, Connect clears the remembered name in both places.
    picker.buttonClicked(&buttonIn(picker, "Connect"));

    EXPECT_EQ(g_lastSelectedDevice, "");
    EXPECT_EQ(picker.getLastSelectedDevice(), "");
}

TEST_F(DevicePickerWithPorts, inItsDialogConnectEndsWithOneAndCancelWithZero)
{
    struct Case
    {
        const char* button;
        int result;
        const char* remembered;
        const char* lastSelected;
    };
    // The remembered device is "Vorla MIDI Port"; the user picks "Dravin 5 Quib", then presses a button.
    const Case cases[] = {
        {"Connect", 1, "Dravin 5 Quib", "Dravin 5 Quib"},
        {"Cancel", 0, "Vorla MIDI Port", "Vorla MIDI Port"},
    };
    for (const auto& c : cases)
    {
        g_lastSelectedDevice = "Vorla MIDI Port";
        DeviceSelectComponent picker;
        // The answer acts on the shown content: it picks id 1, the first offered name, and presses
        // the case's button.
        answerModalDialog(
            [&c](juce::Component& content)
            {
                auto& shown = dynamic_cast<DeviceSelectComponent&>(content);
                deviceBoxOf(shown).setSelectedId(1, juce::sendNotificationSync);
                buttonIn(shown, c.button).triggerClick();
            });

        PickerDialog dialog(picker);
        EXPECT_EQ(dialog.runModal(), c.result) << c.button;
        EXPECT_EQ(g_lastSelectedDevice, c.remembered) << c.button;
        EXPECT_EQ(picker.getLastSelectedDevice(), c.lastSelected) << c.button;
    }
}

TEST_F(DevicePickerWithPorts, inItsDialogEscapeEndsWithZero)
{
    g_lastSelectedDevice = "Dravin 5 Quib";
    DeviceSelectComponent picker;
    answerModalDialog(
        [](juce::Component& content)
        { content.getTopLevelComponent()->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)); });

    PickerDialog dialog(picker);
    EXPECT_EQ(dialog.runModal(), 0);
    EXPECT_EQ(g_lastSelectedDevice, "Dravin 5 Quib");
}

TEST_F(DevicePicker, inItsDialogConnectWithNothingOfferedKeepsItOpen)
{
    DeviceSelectComponent picker;
    answerModalDialog(
        [](juce::Component& content)
        {
            auto& connect = buttonIn(content, "Connect");
            connect.triggerClick();
            // The click is delivered asynchronously; the dialog is still open after it.
            juce::MessageManager::callAsync(
                [&content]
                {
                    EXPECT_TRUE(content.getTopLevelComponent()->isCurrentlyModal());
                    buttonIn(content, "Cancel").triggerClick();
                });
        });

    PickerDialog dialog(picker);
    EXPECT_EQ(dialog.runModal(), 0);
    EXPECT_EQ(g_lastSelectedDevice, "");
}

TEST_F(DevicePickerWithPorts, indexOfADeviceNameComparesExactly)
{
    DeviceSelectComponent picker;
    const std::pair<const char*, int> cases[] = {
        {"Vorla MIDI Port", 1}, {"Dravin 5 Quib", 0}, {"vorla midi port", 0}, {"Other Synth", 0}};
    // Comparison is case-sensitive, so the lower-case form does not match the second name.
    for (const auto& [name, index] : cases)
        EXPECT_EQ(picker.getIndexByDeviceName(name), index) << name;
}
