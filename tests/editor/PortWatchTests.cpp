// The editor's watch on the MIDI outputs: a controller that appears while no output is chosen is
// chosen, an output that goes is told, the same output coming back is the chosen one again, and
// an output the user picked is never replaced.
#include "editor/DeviceSelectHelper.h"
#include "editor/OutputWatch.h"
#include "tests/editor/EditorFixture.h"
#include "tools/simcontroller/SimulatedController.h"

namespace
{
// What the connection line says, and whether it shows the output as there.
struct Shown
{
    // Text of the connection indicator: "no controller" when nothing is chosen, the output's name
    // when it is there, or "<name>: no controller" while the chosen output is away.
    juce::String text;
    bool present;
};
} // namespace

// Each helper reads the indicator again on every call, so a check made after lookAtOutputs sees
// the state that call left.
class PortWatch : public EditorTest
{
protected:
    Shown shown()
    {
        return {ed().getConnectionIndicator().getText(), ed().getConnectionIndicator().showsPresent()};
    }
    juce::String description() { return ed().getConnectionIndicator().getDescription(); }
};

// "Other Synth" is already there when the editor starts, yet nothing is chosen; only the simulated
// controller that appears afterwards is taken.
TEST_F(PortWatch, aControllerThatAppearsWhileNoneIsChosenIsChosenAndTheModelBoxFollows)
{
    ports.addOutput("Other Synth", nullptr);
    makeEditor();
    ASSERT_TRUE(g_lastSelectedDevice.isEmpty());
    EXPECT_EQ(shown().text, "no controller");
    EXPECT_FALSE(shown().present);
    EXPECT_EQ(description(), "No controller is chosen.");

    SimulatedController controller(ports, "Dravin 8 Quib");
    // The watch is called directly, so the test does not wait for its timer.
    ed().lookAtOutputs();

    EXPECT_EQ(g_lastSelectedDevice, "Dravin 8 Quib");
    // The model box's item text has no space before "Quib", unlike the port name, so the box is
    // matched by model and not by port name.
    EXPECT_EQ(selectedText(box("serieBox")), "Dravin 8Quib");
    EXPECT_EQ(static_cast<int>(orbek().getPID()), 145);
    EXPECT_EQ(shown().text, "Dravin 8 Quib");
    EXPECT_TRUE(shown().present);
    EXPECT_EQ(description(), "Dravin 8 Quib is connected.");
}

TEST_F(PortWatch, anOutputOfNoModelThatAppearsIsNotChosen)
{
    makeEditor();
    ports.addOutput("Vorla MIDI Port", nullptr);
    ed().lookAtOutputs();
    // An output whose name matches none of the models is left for the user to pick.
    EXPECT_TRUE(g_lastSelectedDevice.isEmpty()) << "the editor's own pick takes only the five models";
    EXPECT_EQ(shown().text, "no controller");
}

TEST_F(PortWatch, theChosenOutputGoingIsToldAndComingBackIsChosenAgain)
{
    SimulatedController controller(ports, "Dravin 5 Quib");
    makeEditor();
    ASSERT_EQ(g_lastSelectedDevice, "Dravin 5 Quib");
    EXPECT_TRUE(shown().present);

    struct Step
    {
        bool plugged;
        const char* text;
        bool present;
    };
    // Two rounds of unplug and replug show that coming back works more than once; while the output
    // is away, its name stays chosen and the line names it.
    for (const auto& step :
         {Step{false, "Dravin 5 Quib: no controller", false}, Step{true, "Dravin 5 Quib", true},
          Step{false, "Dravin 5 Quib: no controller", false}, Step{true, "Dravin 5 Quib", true}})
    {
        if (step.plugged)
            controller.plugIn();
        else
            controller.unplug();
        ed().lookAtOutputs();
        EXPECT_EQ(shown().text, step.text);
        EXPECT_EQ(shown().present, step.present);
        EXPECT_EQ(g_lastSelectedDevice, "Dravin 5 Quib") << "the chosen output stays chosen";
    }
    // The last step of the table plugged the controller back in, so the description reads
    // "connected" here.
    EXPECT_EQ(description(), "Dravin 5 Quib is connected.");

    controller.unplug();
    ed().lookAtOutputs();
    EXPECT_EQ(description(), "Dravin 5 Quib is not connected.");
}

TEST_F(PortWatch, anOutputTheUserPickedIsNeverReplaced)
{
    ports.addOutput("Vorla MIDI Port", nullptr);
    SimulatedController first(ports, "Dravin 3 Quib");
    makeEditor();
    ASSERT_EQ(g_lastSelectedDevice, "Dravin 3 Quib");

    // The picker's "Connect" on the second entry.
    g_lastSelectedDevice = "Vorla MIDI Port";
    // The global is set before applyDeviceChoice, in that order, as the picker's "Connect" does; 1
    // is the second entry.
    ed().applyDeviceChoice(1, "Vorla MIDI Port");
    EXPECT_EQ(shown().text, "Vorla MIDI Port");

    SimulatedController second(ports, "Dravin 8 Quib");
    ed().lookAtOutputs();
    EXPECT_EQ(g_lastSelectedDevice, "Vorla MIDI Port") << "a controller appearing beside the user's pick";

    // With the user's pick gone, the watch still leaves the other controller unchosen.
    ports.removePorts("Vorla MIDI Port");
    ed().lookAtOutputs();
    EXPECT_EQ(g_lastSelectedDevice, "Vorla MIDI Port") << "nor while the user's pick is away";
    EXPECT_EQ(shown().text, "Vorla MIDI Port: no controller");

    // The same name coming back is shown as present without any new pick.
    ports.addOutput("Vorla MIDI Port", nullptr);
    ed().lookAtOutputs();
    EXPECT_EQ(shown().text, "Vorla MIDI Port");
    EXPECT_TRUE(shown().present);
}

TEST_F(PortWatch, theWatchLooksOnItsOwnAboutOnceASecond)
{
    makeEditor();
    ASSERT_EQ(shown().text, "no controller");
    SimulatedController controller(ports, "Dravin 5 Quib");

    // Bounded by the message loop's own time limit, well beyond the watch's interval.
    const auto deadline = juce::Time::getMillisecondCounter() + 10 * OutputWatch::intervalMs;
    while (!shown().present && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);

    EXPECT_TRUE(shown().present);
    EXPECT_EQ(g_lastSelectedDevice, "Dravin 5 Quib");
}

TEST_F(PortWatch, theConnectionLineSitsInTheFreeStripAndMovesNothing)
{
    makeEditor();
    const auto& line = ed().getConnectionIndicator();
    const auto bounds = line.getBounds();
    // The line's bounds lie between the logo area and the model box, start at the model box's top,
    // and end above the panel.
    EXPECT_GE(bounds.getX(), ed().prodLogoArea().getRight());
    EXPECT_LE(bounds.getRight(), box("serieBox").getX());
    EXPECT_EQ(bounds.getY(), box("serieBox").getY());
    EXPECT_LE(bounds.getBottom(), panel().getY()) << "above the panel";
    // Both flags start true, so the checks below pass only if the getter writes false.
    bool takesClicks = true;
    bool childrenTakeClicks = true;
    line.getInterceptsMouseClicks(takesClicks, childrenTakeClicks);
    EXPECT_FALSE(takesClicks) << "clicks reach the editor's surface";
    EXPECT_EQ(line.getTitle(), "Controller");
}
