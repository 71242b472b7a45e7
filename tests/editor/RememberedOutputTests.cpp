// The chosen output is kept in the settings under a key of its own and chosen again at the next
// start when it is there; the settings' existing key is written as before.
#include "device/Settings.h"
#include "editor/DeviceSelectHelper.h"
#include "model/Tags.h"
#include "tests/editor/EditorFixture.h"
#include "tools/simcontroller/SimulatedController.h"

namespace
{
juce::String stored(const juce::File& settings, const juce::String& key)
{
    juce::PropertiesFile file(settings, Settings::storageParameters());
    return file.getValue(key);
}
} // namespace

class RememberedOutput : public EditorTest
{
protected:
    // Quits as the program does (window first, then the device manager, which saves) and starts
    // again with nothing chosen in this process.
    void restart()
    {
        editor.reset();
        restartDeviceManager();
        g_lastSelectedDevice.clear();
        orbek().restoreSettings();
        makeEditor();
    }
};

TEST_F(RememberedOutput, theUsersPickIsChosenAgainAtTheNextStartWhenItIsThere)
{
    SimulatedController first(ports, "Dravin 3 Quib");
    SimulatedController second(ports, "Dravin 8 Quib");
    makeEditor();
    ASSERT_EQ(g_lastSelectedDevice, "Dravin 3 Quib") << "the first of the models, with nothing kept";

    g_lastSelectedDevice = "Dravin 8 Quib";
    ed().applyDeviceChoice(1, "Dravin 8 Quib");
    restart();

    EXPECT_EQ(stored(settingsFile(), "output"), "Dravin 8 Quib");
    EXPECT_EQ(g_lastSelectedDevice, "Dravin 8 Quib");
    EXPECT_EQ(selectedText(box("serieBox")), "Dravin 8Quib");
    EXPECT_TRUE(ed().getConnectionIndicator().showsPresent());
}

TEST_F(RememberedOutput, aKeptOutputThatIsNotThereLeavesTheUsualPickAndStaysKept)
{
    {
        SimulatedController kept(ports, "Dravin 8 Quib");
        makeEditor();
        ASSERT_EQ(g_lastSelectedDevice, "Dravin 8 Quib");
        editor.reset();
    }
    restart();
    EXPECT_TRUE(g_lastSelectedDevice.isEmpty()) << "nothing is there to choose";
    EXPECT_EQ(ed().getConnectionIndicator().getText(), "no controller");

    restart();
    EXPECT_EQ(stored(settingsFile(), "output"), "Dravin 8 Quib")
        << "a run that chose nothing forgets nothing";

    SimulatedController other(ports, "Dravin 4 Quib");
    restart();
    EXPECT_EQ(g_lastSelectedDevice, "Dravin 4 Quib");
}

TEST_F(RememberedOutput, theNewKeyChangesNothingOfTheMapsKey)
{
    makeEditor();
    restart();
    const auto modesWithoutOutput = stored(settingsFile(), Tags::modes.toString());
    ASSERT_TRUE(stored(settingsFile(), "output").isEmpty()) << "no output chosen, none kept";

    SimulatedController controller(ports, "Dravin 5 Quib");
    ed().lookAtOutputs();
    ASSERT_EQ(g_lastSelectedDevice, "Dravin 5 Quib");
    // The model box followed the controller: the same product id makes the same maps.
    const auto pid = static_cast<int>(orbek().getPID());
    restart();

    juce::PropertiesFile file(settingsFile(), Settings::storageParameters());
    auto keys = file.getAllProperties().getAllKeys();
    keys.sort(false);
    EXPECT_EQ(keys, juce::StringArray({"modes", "output"}));
    auto expected = juce::ValueTree::fromXml(modesWithoutOutput);
    expected.setProperty(Tags::pid, juce::String(pid), nullptr);
    EXPECT_TRUE(
        juce::ValueTree::fromXml(stored(settingsFile(), Tags::modes.toString())).isEquivalentTo(expected));
}

TEST_F(RememberedOutput, settingsWithoutTheKeyLoadAsBefore)
{
    makeEditor();
    select("Keyboard");
    choose("chanBox", 9);
    restart();

    ASSERT_TRUE(stored(settingsFile(), "output").isEmpty());
    EXPECT_TRUE(orbek().getRememberedOutput().isEmpty());
    EXPECT_EQ(orbek().getCurrentMap().getControlById(1)[Tags::chan].toString(), "9");
}
