// The editor hears the chosen controller while its window is active: the line under the panel
// reads what the controller sends, and a control touched on the controller is selected as a click
// selects it, without touching the maps, the undo history or the focus, and never while the user
// is busy with a box or a modal window. The input is open only while the window is active.
#include "device/SysExLimit.h"
#include "editor/DeviceSelectHelper.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/DispatchUntil.h"
#include "tools/simcontroller/SimulatedController.h"

class ControllerListen : public EditorTest
{
protected:
    // The simulated controller is created before makeEditor so that its output already exists when
    // the editor starts. The assertion then shows the editor picked that model as the remembered
    // device, which EditorTest::SetUp had cleared.
    void SetUp() override
    {
        EditorTest::SetUp();
        controller = std::make_unique<SimulatedController>(ports, "Dravin 5 Quib");
        makeEditor();
        ASSERT_EQ(g_lastSelectedDevice, "Dravin 5 Quib");
    }

    // Objects are destroyed in the reverse order SetUp created them: the editor, then the
    // controller, then the base fixture.
    void TearDown() override
    {
        editor.reset();
        controller.reset();
        EditorTest::TearDown();
    }

    // The text of the label with id "controllerLine", which these tests read as what the editor
    // last heard.
    juce::String line() { return label("controllerLine").getText(); }

    // Plays a control and waits until the line shows it.
    void playAndWait(int cid, int position)
    {
        // An empty optional means nothing was sent, so the test fails here rather than in the wait
        // below.
        const auto sent = controller->play(cid, position);
        ASSERT_TRUE(sent.has_value());
        // The line is read before dispatching, and the wait ends on any change from it. A play
        // that leaves the text as it was, such as the same control and value twice in a row,
        // therefore fails the wait.
        const auto before = line();
        ASSERT_TRUE(dispatchUntil([&] { return line() != before; }))
            << "the line never changed from " << before;
    }

    // The mod wheel sends controller 74, in the editor only: nothing sent yet.
    void setModWheelToCc74()
    {
        select("Modulation wheel");
        // Item id 75 is the entry shown as controller 74, so ids here are not the controller
        // numbers.
        choose("valueBox", 75);
        ASSERT_EQ(selectedText(box("valueBox")), "74) Sound Brightness");
        // Leaves the keyboard selected, so a later selection of the mod wheel can only come from
        // hearing it.
        select("Keyboard");
    }

    juce::String selectedTitle()
    {
        // With no selected control the title is empty rather than a null dereference.
        auto* selected = ed().findSelectedControl();
        return selected != nullptr ? selected->getTitle() : juce::String();
    }

    std::unique_ptr<SimulatedController> controller;
};

TEST_F(ControllerListen, theInputIsOpenOnlyWhileTheWindowIsActive)
{
    // The check runs before any activation, so opening must wait for the window and not happen at
    // construction.
    EXPECT_EQ(ports.countOpenInputs("Dravin 5 Quib"), 0) << "open before the window was ever active";
    EXPECT_EQ(line(), "");

    // Two rounds prove that closing and reopening repeat, not just the first open.
    for (int round = 0; round < 2; ++round)
    {
        ed().setWindowActive(true);
        EXPECT_EQ(ports.countOpenInputs("Dravin 5 Quib"), 1);
        EXPECT_TRUE(ed().getControllerListener().isOpen());
        ed().setWindowActive(false);
        EXPECT_EQ(ports.countOpenInputs("Dravin 5 Quib"), 0);
        EXPECT_FALSE(ed().getControllerListener().isOpen());
    }

    // Played while the window is not active: nothing is heard.
    const auto lineBefore = line();
    controller->play(5, 10);
    // The wait only proves the ports delivered the message. The dispatch loop then runs for three
    // hand-over periods, so a delayed hand-over would have reached the line before the comparison.
    ASSERT_TRUE(ports.waitUntilDelivered(5000));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(3 * ControllerListener::handOverMs);
    EXPECT_EQ(line(), lineBefore);
}

TEST_F(ControllerListen, theInputFollowsTheControllerUnpluggedAndBack)
{
    ed().setWindowActive(true);
    ASSERT_EQ(ports.countOpenInputs("Dravin 5 Quib"), 1);

    controller->unplug();
    // lookAtOutputs rescans the outputs; after the unplug that rescan closes the listener.
    ed().lookAtOutputs();
    EXPECT_FALSE(ed().getControllerListener().isOpen());

    controller->plugIn();
    ed().lookAtOutputs();
    EXPECT_EQ(ports.countOpenInputs("Dravin 5 Quib"), 1);
    // A play after replugging must be heard through the reopened input, not only counted as open.
    playAndWait(5, 33);
    EXPECT_EQ(line(), "Modulation wheel: CC 1 Modulation(GM), channel 1, value 33");
}

TEST_F(ControllerListen, beforeSendDataTheLineSaysNoControlSendsItAndAfterItTheModWheelIsSelected)
{
    setModWheelToCc74();
    ed().setWindowActive(true);
    EXPECT_EQ(line(), "Touch a control on the controller to select it here.");

    // These snapshots of the map XML, the undo usage and the redo state are compared at the end to
    // prove that hearing touches none of them.
    const auto map = orbek().getCurrentMap().getState().toXmlString();
    const auto undoUnits = orbek().getUndoManager().getNumberOfUnitsTakenUpByStoredCommands();
    const bool canRedo = orbek().getUndoManager().canRedo();

    // The controller still sends controller 1 because the edit was never sent, so no control of
    // the shown map matches and the selection stays on the keyboard.
    playAndWait(5, 100);
    EXPECT_EQ(line(),
              "CC 1 Modulation(GM), channel 1, value 100. No control of the shown map sends this: the "
              "controller may still hold an earlier map, which \"Send Data\" brings up to date.");
    EXPECT_EQ(selectedTitle(), "Keyboard");

    ed().buttonClicked(&command("Send Data"));
    // Waiting for one dump makes sure the controller holds the edited map before it plays again.
    ASSERT_TRUE(controller->waitForDumps(1, 5000));
    playAndWait(5, 100);
    EXPECT_EQ(line(), "Modulation wheel: CC 74 Sound Brightness, channel 1, value 100");
    EXPECT_EQ(selectedTitle(), "Modulation wheel");
    EXPECT_EQ(selectedText(box("valueBox")), "74) Sound Brightness");
    EXPECT_EQ(label("valueLabel").getText(), "Message");

    // The value label switching to "Octave" shows that the selection rebinds the boxes, not only
    // the title.
    playAndWait(1, 62);
    EXPECT_EQ(line(), "Keyboard: Note 62 D(4) on, channel 1, velocity 100");
    EXPECT_EQ(selectedTitle(), "Keyboard");
    EXPECT_EQ(label("valueLabel").getText(), "Octave");

    EXPECT_EQ(orbek().getCurrentMap().getState().toXmlString(), map) << "hearing changed the map";
    EXPECT_EQ(orbek().getUndoManager().getNumberOfUnitsTakenUpByStoredCommands(), undoUnits);
    EXPECT_EQ(orbek().getUndoManager().canRedo(), canRedo);
}

TEST_F(ControllerListen, whileAModalWindowIsOpenOnlyTheLineChanges)
{
    ed().setWindowActive(true);
    select("Keyboard");

    juce::Component modal;
    // A bare component made modal stands in for any modal window.
    modal.enterModalState(false);
    playAndWait(5, 7);
    EXPECT_EQ(line(), "Modulation wheel: CC 1 Modulation(GM), channel 1, value 7");
    EXPECT_EQ(selectedTitle(), "Keyboard");
    modal.exitModalState(0);
    // exitModalState finishes asynchronously, so the next play waits until no modal component is
    // left.
    ASSERT_TRUE(dispatchUntil(
        [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));

    playAndWait(5, 8);
    EXPECT_EQ(selectedTitle(), "Modulation wheel");
}

TEST_F(ControllerListen, aFastStreamEndsShowingItsLastMessage)
{
    ed().setWindowActive(true);
    // Every message but the last stays below 100, so only the last reads "value 127".
    for (int i = 0; i < 1999; ++i)
        ports.sendToInput("Dravin 5 Quib", juce::MidiMessage::controllerEvent(1, 1, i % 100));
    ports.sendToInput("Dravin 5 Quib", juce::MidiMessage::controllerEvent(1, 1, 127));
    ASSERT_TRUE(dispatchUntil([&] { return line().endsWith("value 127"); })) << line();
    EXPECT_EQ(line(), "Modulation wheel: CC 1 Modulation(GM), channel 1, value 127");
    EXPECT_EQ(selectedTitle(), "Modulation wheel");
}

TEST_F(ControllerListen, aSysExThatNeverEndsIsDroppedPastItsLimit)
{
    ed().setWindowActive(true);
    const auto lineBefore = line();
    // A zero-filled block of exactly maxBytes, with a SysEx start byte first and no end byte.
    juce::MemoryBlock soFar(static_cast<size_t>(SysExLimit::maxBytes), true);
    soFar[0] = static_cast<char>(0xf0);
    ports.sendPartialSysExToInput("Dravin 5 Quib", soFar);
    ASSERT_TRUE(ports.waitUntilDelivered(5000));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(3 * ControllerListener::handOverMs);
    EXPECT_EQ(line(), lineBefore) << "dropped at the limit itself";

    // One byte more goes past the limit. The line reports maxBytes + 1 bytes, and exactly one
    // input is open again.
    soFar.setSize(soFar.getSize() + 1, true);
    ports.sendPartialSysExToInput("Dravin 5 Quib", soFar);
    ASSERT_TRUE(dispatchUntil([&] { return line() != lineBefore; }));
    EXPECT_EQ(
        line(),
        "SysEx of " + juce::String(SysExLimit::maxBytes + 1) +
            " bytes with no end yet: dropped, and the input opened again. The controller may be faulty.");
    EXPECT_EQ(ports.countOpenInputs("Dravin 5 Quib"), 1);

    // A later play being heard proves the reopened input works.
    playAndWait(5, 10);
    EXPECT_TRUE(line().startsWith("Modulation wheel: ")) << line();
}
