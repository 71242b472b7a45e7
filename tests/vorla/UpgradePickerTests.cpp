// The upgrader's port picker and version picker.
#include "device/VirtualMidiPorts.h"
#include "vorla/core/FirmwareServer.h"
#include "vorla/wizard/DeviceSelectComponent.h"
#include "vorla/wizard/FirmwareSelectComponent.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Returns the first direct child of type Child; grandchildren are not searched. For button types
// the text must also match, so the same helper can tell "Cancel" from "Select". It throws instead
// of returning null, so a missing child fails the test with the text in its message.
template <typename Child> Child& childOf(juce::Component& parent, const juce::String& text = {})
{
    for (auto* child : parent.getChildren())
        if (auto* found = dynamic_cast<Child*>(child))
        {
            // if constexpr means getButtonText is compiled only for button types; for a ComboBox
            // the text is ignored and the first ComboBox found is returned.
            if constexpr (std::is_base_of_v<juce::Button, Child>)
                if (found->getButtonText() != text)
                    continue;
            return *found;
        }
    throw std::runtime_error(("no child " + text).toStdString());
}

// Each item becomes "text#id", e.g. "Other Synth" with id 3 gives "Other Synth#3", so a single
// comparison checks both the texts and the ids the picker assigned.
juce::StringArray itemsOf(juce::ComboBox& box)
{
    juce::StringArray items;
    for (int i = 0; i < box.getNumItems(); ++i)
        items.add(box.getItemText(i) + "#" + juce::String(box.getItemId(i)));
    return items;
}

// A dialog window kept off screen that notes when its close button is pressed.
struct RecordingDialog final : juce::DialogWindow
{
    // The window is not added to the desktop, so tests run without a screen, and Escape is set to
    // trigger the close button.
    RecordingDialog() : juce::DialogWindow("picker", juce::Colours::lightgrey, true, false) {}
    // Records the moment of the close instead of closing the window, so the test can measure the
    // gap between the click and the close; 0 means no close happened.
    void closeButtonPressed() override { closedAt = juce::Time::getMillisecondCounterHiRes(); }
    double closedAt = 0;
};

// A dialog like the one the wizard's dialogs launch. Off screen, hiding a window does not end its
// modal state as it does on screen, so its close box and Escape end it themselves.
struct DismissableDialog final : juce::DialogWindow
{
    // The referenced flag must outlive the dialog. The destructor sets it, so the test can wait
    // for deletion without touching the freed window.
    explicit DismissableDialog(bool& deletedFlag)
        : juce::DialogWindow("Choose Your Vorla Device", juce::Colours::lightgrey, true, false),
          deleted(deletedFlag)
    {
    }
    ~DismissableDialog() override { deleted = true; }
    // exitModalState(0) makes runModalLoop return 0, the result the Escape and close-box cases
    // expect.
    void closeButtonPressed() override { exitModalState(0); }
    // Escape goes through the same exit as the close box, and returning true consumes the key.
    bool escapeKeyPressed() override
    {
        closeButtonPressed();
        return true;
    }
    bool& deleted;
};

// Builds one "firmware" entry. A null argument leaves that property unset, e.g. entry(nullptr,
// nullptr, "bare.bin") has only "fw", which the picker shows as " v".
juce::ValueTree entry(const char* name, const char* version, const char* fw)
{
    juce::ValueTree e("firmware");
    if (name != nullptr)
        e.setProperty("name", name, nullptr);
    if (version != nullptr)
        e.setProperty("version", version, nullptr);
    if (fw != nullptr)
        e.setProperty("fw", fw, nullptr);
    return e;
}
} // namespace

// ports is declared before replacement, so the replacement is built after the ports and destroyed
// before them. The pickers created in these tests list the inputs added here.
class PortPicker : public testing::Test
{
protected:
    void addInputs(std::initializer_list<const char*> names)
    {
        for (const auto* name : names)
            ports.addInput(name);
    }

    VirtualMidiPorts ports;
    ScopedMidiPortsReplacement replacement{ports};
};

// Duplicate, empty and all-blank input names are dropped and first-appearance order is kept. Ids
// run from 1, and an output-only port is never offered. The first item is selected, and the
// product follows from its name.
TEST_F(PortPicker, offersEachInputOnceAndSelectsTheFirst)
{
    addInputs({"Dravin 5 Quib", "Vorla firmware upgrade", "", "  ", "Dravin 5 Quib", "Other Synth"});
    ports.addOutput("Output Only", nullptr);
    vorla::DeviceSelectComponent picker;
    auto& box = childOf<juce::ComboBox>(picker);
    EXPECT_EQ(itemsOf(box),
              juce::StringArray("Dravin 5 Quib#1", "Vorla firmware upgrade#2", "Other Synth#3"));
    EXPECT_EQ(box.getSelectedItemIndex(), 0);
    EXPECT_EQ(picker.getLastSelectedDevice(), "Dravin 5 Quib");
    EXPECT_EQ(static_cast<int>(picker.getSelectedProduct()), 143);
    EXPECT_EQ(picker.getName(), "DeviceSelectComponent");
}

TEST_F(PortPicker, withoutInputsOffersNothingAndNamesNoProduct)
{
    vorla::DeviceSelectComponent picker;
    EXPECT_EQ(childOf<juce::ComboBox>(picker).getNumItems(), 0);
    EXPECT_EQ(picker.getLastSelectedDevice(), "");
    // With no inputs the product is unknown rather than some default id.
    EXPECT_TRUE(picker.getSelectedProduct().isUnknown());
}

TEST_F(PortPicker, followsTheUsersChoice)
{
    addInputs({"Dravin 5 Quib", "Arvex M+"});
    vorla::DeviceSelectComponent picker;
    // sendNotificationSync runs the picker's change handling before the call returns, so the
    // remembered device and product are updated by the next line.
    childOf<juce::ComboBox>(picker).setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(picker.getLastSelectedDevice(), "Arvex M+");
    EXPECT_EQ(static_cast<int>(picker.getSelectedProduct()), 156);
}

// The layout is fixed at 300 by 200: Select and Cancel share the bottom row, each 100 by 30, side
// by side ending at x 290.
TEST_F(PortPicker, laysOutBoxAndButtonsAt300By200)
{
    vorla::DeviceSelectComponent picker;
    EXPECT_EQ(picker.getBounds(), juce::Rectangle<int>(0, 0, 300, 200));
    EXPECT_EQ(childOf<juce::ComboBox>(picker).getBounds(), juce::Rectangle<int>(8, 76, 284, 24));
    EXPECT_EQ(childOf<juce::TextButton>(picker, "Cancel").getBounds(),
              juce::Rectangle<int>(190, 160, 100, 30));
    EXPECT_EQ(childOf<juce::TextButton>(picker, "Select").getBounds(),
              juce::Rectangle<int>(90, 160, 100, 30));
}

// closedAt is read right after buttonClicked returns, so both the wait and the close happen inside
// that call; the gap must be at least 300 ms and under 1500 ms.
TEST_F(PortPicker, cancelClosesTheDialogAfterAboutThreeHundredMilliseconds)
{
    addInputs({"Dravin 5 Quib", "Arvex M+"});
    RecordingDialog dialog;
    vorla::DeviceSelectComponent picker;
    // The dialog does not own the stack-allocated picker; true makes it resize to fit the content.
    dialog.setContentNonOwned(&picker, true);
    childOf<juce::ComboBox>(picker).setSelectedId(2, juce::sendNotificationSync);

    const auto clickedAt = juce::Time::getMillisecondCounterHiRes();
    picker.buttonClicked(&childOf<juce::TextButton>(picker, "Cancel"));
    const auto delay = dialog.closedAt - clickedAt;
    EXPECT_GE(delay, 300.0);
    EXPECT_LT(delay, 1500.0);
    // Cancel does not restore the device that was selected earlier.
    EXPECT_EQ(picker.getLastSelectedDevice(), "Arvex M+") << "the new choice stays, unconfirmed";
    // The picker is destroyed before the dialog, so the content is detached first.
    dialog.clearContentComponent();
}

// Dismissed within the cancel delay, each as the user can: the dialog is gone when the delay ends.
TEST_F(PortPicker, aDialogDismissedDuringTheCancelDelayIsLeftAlone)
{
    // Each case has a trace label, a way to dismiss the dialog, and the value runModalLoop must
    // return: 0 for Escape and the close box, 1 for Select.
    struct Case
    {
        const char* how;
        std::function<void(juce::DialogWindow&, juce::Button& select)> dismiss;
        int result;
    };
    const Case cases[] = {
        {"Escape",
         [](juce::DialogWindow& d, juce::Button&)
         { static_cast<juce::Component&>(d).keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)); },
         0},
        {"close box", [](juce::DialogWindow& d, juce::Button&) { d.closeButtonPressed(); }, 0},
        {"Select", [](juce::DialogWindow&, juce::Button& select) { select.triggerClick(); }, 1},
    };
    addInputs({"Dravin 5 Quib"});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        vorla::DeviceSelectComponent picker;
        bool dialogDeleted = false;
        // As the wizard's dialogs launch a picker: modal, deleted once dismissed, a loop running.
        auto* dialog = new DismissableDialog(dialogDeleted);
        dialog->setContentNonOwned(&picker, true);
        dialog->enterModalState(true, nullptr, true);

        auto& cancel = childOf<juce::TextButton>(picker, "Cancel");
        auto& select = childOf<juce::TextButton>(picker, "Select");
        // The Cancel click is queued on the message loop, so it runs once runModalLoop has started
        // and the cancel delay begins while the dialog is modal. The dismissal at 100 ms falls
        // inside that 300 ms delay.
        juce::MessageManager::callAsync([&cancel] { cancel.triggerClick(); });
        // The SafePointer becomes null if the dialog is already gone, so the delayed dismissal
        // never reaches a freed window.
        const juce::Component::SafePointer<juce::DialogWindow> target(dialog);
        juce::Timer::callAfterDelay(100,
                                    [target, &c, &select]
                                    {
                                        if (target != nullptr)
                                            c.dismiss(*target, select);
                                    });
        // The dismissal comes first, so the loop returns the dismissal's result.
        EXPECT_EQ(dialog->runModalLoop(), c.result);

        // Runs the dispatch loop in 10 ms slices for up to 2 s so the self-deletion and the
        // pending cancel delay can finish; it stops as soon as the destructor sets the flag.
        const auto end = juce::Time::getMillisecondCounterHiRes() + 2000;
        while (!dialogDeleted && juce::Time::getMillisecondCounterHiRes() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        EXPECT_TRUE(dialogDeleted) << "deleted while the cancel delay ran, and not touched after";
    }
}

// With no dialog around the picker, neither button waits. Both calls together take under 250 ms,
// shorter than the 300 ms cancel delay.
TEST_F(PortPicker, buttonsOutsideADialogDoNothing)
{
    vorla::DeviceSelectComponent picker;
    const auto before = juce::Time::getMillisecondCounterHiRes();
    picker.buttonClicked(&childOf<juce::TextButton>(picker, "Cancel"));
    picker.buttonClicked(&childOf<juce::TextButton>(picker, "Select"));
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - before, 250.0) << "no delay without a dialog";
}

// Points the firmware server at a fixed loopback base before each test and clears it afterwards,
// so the expected addresses are known and no override outlives the test.
class VersionPicker : public testing::Test
{
protected:
    void SetUp() override
    {
        vorla::FirmwareServer::setBaseAddressForTesting(juce::URL("http://127.0.0.1:8/fw/"));
    }
    void TearDown() override { vorla::FirmwareServer::setBaseAddressForTesting({}); }

    juce::ValueTree list{"firmwares"};
};

// Items read "name vversion", and ids follow list order without sorting, so 1.2 stays ahead of
// 1.1. An entry with neither name nor version still gets an item.
TEST_F(VersionPicker, listsNameAndVersionOfEveryEntryAndSelectsTheFirst)
{
    list.appendChild(entry("Dravin 5 Quib", "1.2", "d5q_1.2.bin"), nullptr);
    list.appendChild(entry(nullptr, nullptr, "bare.bin"), nullptr);
    list.appendChild(entry("Dravin 5 Quib", "1.1", "d5q_1.1.bin"), nullptr);
    vorla::FirmwareSelectComponent picker(list);
    auto& box = childOf<juce::ComboBox>(picker);
    EXPECT_EQ(itemsOf(box), juce::StringArray("Dravin 5 Quib v1.2#1", " v#2", "Dravin 5 Quib v1.1#3"));
    EXPECT_EQ(box.getSelectedItemIndex(), 0);
    EXPECT_EQ(picker.getName(), "DeviceSelectComponent");
}

// The list is emptied right after the picker is built, yet the second entry still resolves. The
// address is the base plus the "fw" path, subfolder included. The hash is empty for an entry
// without "sha256".
TEST_F(VersionPicker, downloadAddressIsTheServersBaseFollowedByTheFilesPath)
{
    auto first = entry("Dravin 5 Quib", "1.2", "d5q_1.2.bin");
    first.setProperty("sha256", "ab12", nullptr);
    list.appendChild(first, nullptr);
    list.appendChild(entry("Dravin 5 Quib", "1.1", "old/d5q_1.1.bin"), nullptr);
    vorla::FirmwareSelectComponent picker(list);
    list.removeAllChildren(nullptr);

    EXPECT_EQ(picker.getDownloadUrl().toString(false), "http://127.0.0.1:8/fw/d5q_1.2.bin");
    EXPECT_EQ(picker.getExpectedSha256(), "ab12");
    childOf<juce::ComboBox>(picker).setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(picker.getDownloadUrl().toString(false), "http://127.0.0.1:8/fw/old/d5q_1.1.bin")
        << "the picker keeps its own copy of the list";
    EXPECT_EQ(picker.getExpectedSha256(), "");
}

// There are two ways to have no selection: an empty list, and id 0, which clears a ComboBox's
// selection. Both give an empty address.
TEST_F(VersionPicker, withNothingSelectedThereIsNoAddress)
{
    vorla::FirmwareSelectComponent empty(list);
    EXPECT_TRUE(empty.getDownloadUrl().isEmpty());

    list.appendChild(entry("Dravin 5 Quib", "1.2", "d5q_1.2.bin"), nullptr);
    vorla::FirmwareSelectComponent picker(list);
    childOf<juce::ComboBox>(picker).setSelectedId(0, juce::sendNotificationSync);
    EXPECT_TRUE(picker.getDownloadUrl().isEmpty());
    EXPECT_EQ(picker.getExpectedSha256(), "");
}

// The geometry matches the port picker, with "Load" in place of "Select", but here Cancel closes
// within 100 ms instead of after a delay.
TEST_F(VersionPicker, laysOutBoxAndButtonsAt300By200AndCancelClosesAtOnce)
{
    vorla::FirmwareSelectComponent picker(list);
    EXPECT_EQ(childOf<juce::ComboBox>(picker).getBounds(), juce::Rectangle<int>(8, 76, 284, 24));
    EXPECT_EQ(childOf<juce::TextButton>(picker, "Cancel").getBounds(),
              juce::Rectangle<int>(190, 160, 100, 30));
    EXPECT_EQ(childOf<juce::TextButton>(picker, "Load").getBounds(), juce::Rectangle<int>(90, 160, 100, 30));

    RecordingDialog dialog;
    dialog.setContentNonOwned(&picker, true);
    const auto clickedAt = juce::Time::getMillisecondCounterHiRes();
    picker.buttonClicked(&childOf<juce::TextButton>(picker, "Cancel"));
    EXPECT_GT(dialog.closedAt, 0.0);
    EXPECT_LT(dialog.closedAt - clickedAt, 100.0);
    dialog.clearContentComponent();
}
