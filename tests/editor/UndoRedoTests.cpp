// Undo and redo of every kind of edit the editor makes to the maps: a choice in each attribute box
// and the mode box, the reset key R and "Load File". An undone edit takes back the map, the device
// record (what "Send Data" sends), the current mode and what the boxes show. The product id is no
// step of the history, and after any mix of edits, loads, picks and undos the boxes show what
// "Send Data" sends.
#include "device/MappingFile.h"
#include "editor/DeviceSelectHelper.h"
#include "model/DeviceRecord.h"
#include "model/Tags.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/RecordBytes.h"
#include "tools/simcontroller/SimulatedController.h"

#include <algorithm>
#include <functional>

namespace
{
const juce::KeyPress undoKey('z', juce::ModifierKeys::commandModifier, 0);
const juce::KeyPress redoKey('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0);
const juce::KeyPress otherRedoKey('y', juce::ModifierKeys::commandModifier, 0);

juce::String recordText()
{
    juce::StringArray parts{hexOf(piano)};
    for (const auto& record : suExPiMo)
        parts.add(hexOf(record));
    for (const auto& record : ud)
        parts.add(hexOf(record));
    return parts.joinIntoString(" | ");
}
} // namespace

class UndoRedo : public EditorTest
{
protected:
    // Everything an edit can change, as text: what is sent, what is kept, what is shown.
    juce::String state()
    {
        juce::StringArray parts{recordText(),
                                orbek().getModes().toXmlString(),
                                juce::String(static_cast<int>(orbek().getPID())),
                                orbek().getCurrentCtMode().getSlug(),
                                selectedText(box("serieBox")),
                                selectedText(box("modeBox"))};
        for (const auto* id : {"typeBox", "chanBox", "valueBox", "susBox"})
            parts.add(selectedText(box(id)));
        return parts.joinIntoString("\n");
    }

    void press(const juce::KeyPress& key) { ed().keyPressed(key); }

    juce::File logicMapFile()
    {
        const auto file = folder.getChildFile("logic.tesk");
        CtMap map{CtMode(CtMode::logic)};
        map.getControlById(1).setProperty(Tags::chan, 12, nullptr);
        map.getControlById(2).setProperty(Tags::value, 70, nullptr);
        EXPECT_TRUE(MappingFile::write(map.getState(), file));
        // Building the map put the factory record back.
        return file;
    }

    juce::File mapFile;
};

TEST_F(UndoRedo, everyKindOfEditIsUndoneAndRedoneWhole)
{
    using Action = std::function<void()>;
    struct Edit
    {
        const char* what;
        const char* control; // selected before the edit; empty: none
        Action prepare;      // a step of its own before the edit
        Action make;
    };
    const Action nothing = [] {};
    const std::vector<Edit> edits{
        {"keyboard channel", "Keyboard", nothing, [this] { choose("chanBox", 16); }},
        {"keyboard curve", "Keyboard", nothing, [this] { choose("typeBox", 4); }},
        {"keyboard octave", "Keyboard", nothing, [this] { choose("valueBox", 7); }},
        {"keyboard transposition", "Keyboard", nothing, [this] { choose("susBox", 2); }},
        {"sustain value", "Sustain pedal input", nothing, [this] { choose("valueBox", 70); }},
        {"sustain polarity", "Sustain pedal input", nothing, [this] { choose("susBox", 2); }},
        {"knob channel", "Knob, upper half", nothing, [this] { choose("chanBox", 5); }},
        {"knob value", "Knob, lower half", nothing, [this] { choose("valueBox", 30); }},
        {"mode box", "Keyboard", nothing, [this] { choose("modeBox", 4); }},
        {"reset key R", "Keyboard",
         [this]
         {
             choose("chanBox", 3);
             choose("typeBox", 5);
         },
         [this] { press(juce::KeyPress('R')); }},
        {"Load File", "Keyboard",
         [this]
         {
             mapFile = logicMapFile();
             choose("chanBox", 7);
         },
         [this] { ed().loadMappingFrom(mapFile); }},
    };

    for (const auto& edit : edits)
    {
        SCOPED_TRACE(edit.what);
        TearDown();
        SetUp();
        makeEditor();
        if (juce::String(edit.control).isNotEmpty())
            select(edit.control);
        edit.prepare();

        const auto before = state();
        edit.make();
        const auto after = state();
        ASSERT_NE(after, before) << "the edit changes something";

        press(undoKey);
        EXPECT_EQ(state(), before) << "Ctrl+Z";
        press(redoKey);
        EXPECT_EQ(state(), after) << "Ctrl+Shift+Z";
        press(undoKey);
        press(otherRedoKey);
        EXPECT_EQ(state(), after) << "Ctrl+Y";
    }
}

TEST_F(UndoRedo, aHundredStepsAndMoreCanBeUndone)
{
    makeEditor();
    select("Keyboard");
    std::vector<juce::String> states{state()};
    constexpr int steps = 120;
    for (int i = 0; i < steps; ++i)
    {
        choose("chanBox", selectedText(box("chanBox")).getIntValue() % 16 + 1);
        states.push_back(state());
    }
    for (int i = steps; i-- > 0;)
    {
        press(undoKey);
        ASSERT_EQ(state(), states[static_cast<size_t>(i)]) << "after undoing " << steps - i << " steps";
    }
}

TEST_F(UndoRedo, theSettingsWrittenAtQuitHoldWhatIsShownAfterAnUndo)
{
    makeEditor();
    select("Keyboard");
    choose("chanBox", 5);
    auto shown = orbek().getModes().createCopy();
    choose("chanBox", 11);
    ed().loadMappingFrom(logicMapFile());
    press(undoKey);
    press(undoKey);
    ASSERT_TRUE(orbek().getModes().isEquivalentTo(shown));

    editor.reset();
    restartDeviceManager();
    orbek().restoreSettings();
    // Settings that hold no product id restore with id 0.
    shown.setProperty(Tags::pid, 0, nullptr);
    EXPECT_TRUE(orbek().getModes().isEquivalentTo(shown)) << orbek().getModes().toXmlString();
    EXPECT_EQ(orbek().getCurrentCtMode().getSlug(), "Nuendo");
}

TEST_F(UndoRedo, nothingToUndoOrRedoChangesNothing)
{
    makeEditor();
    select("Keyboard");
    const auto before = state();
    press(undoKey);
    EXPECT_EQ(state(), before);
    press(redoKey);
    EXPECT_EQ(state(), before);
    EXPECT_FALSE(orbek().getUndoManager().canUndo());
}

// The sequences of the table run from a fresh editor in Nuendo with the keyboard selected, no
// output chosen and none there. After every step the model box and the mode box show the product
// id and the mode of the dump "Send Data" delivers to the chosen controller (or would build, while
// none is chosen), the channel box shows the keyboard channel in it, and the product id is the one
// the user or the editor picked last: the model picked in the box, or that of the controller the
// watch or "Connect" chose. Undo, redo and loads never change it.
class UndoAndTheDump : public UndoRedo
{
protected:
    struct Step
    {
        const char* name;
        std::function<void()> act;
    };

    std::vector<Step> steps()
    {
        const auto pickModel = [this](int model)
        {
            choose("serieBox", model);
            pickedPid = 140 + model;
        };
        const auto plugIn = [this](const juce::String& name)
        {
            controllers.push_back(std::make_unique<SimulatedController>(ports, name));
            ed().lookAtOutputs();
            if (g_lastSelectedDevice == name)
                pickedPid = controllers.back()->getProductId();
        };
        const auto connect = [this, plugIn](const juce::String& name)
        {
            if (!ports.outputNames().contains(name))
                plugIn(name);
            // The picker's "Connect".
            g_lastSelectedDevice = name;
            ed().applyDeviceChoice(1, name);
            pickedPid = controllerNamed(name)->getProductId();
        };
        return {
            {"edit", [this] { choose("chanBox", selectedText(box("chanBox")).getIntValue() % 16 + 1); }},
            {"load", [this] { ed().loadMappingFrom(mapFile); }},
            {"mode2", [this] { choose("modeBox", 2); }},
            {"mode4", [this] { choose("modeBox", 4); }},
            {"model3", [pickModel] { pickModel(3); }},
            {"model4", [pickModel] { pickModel(4); }},
            {"watch8", [plugIn] { plugIn("Dravin 8 Quib"); }},
            {"connect5", [connect] { connect("Dravin 5 Quib"); }},
            {"undo", [this] { press(undoKey); }},
            {"redo", [this] { press(redoKey); }},
        };
    }

    SimulatedController* controllerNamed(const juce::String& name)
    {
        for (auto& controller : controllers)
            if (controller->getPortName() == name)
                return controller.get();
        return nullptr;
    }

    // What "Send Data" sends now, against the boxes.
    void checkTheBoxesShowTheDump()
    {
        const int shownPid = box("serieBox").getSelectedItemIndex() + 141;
        const int shownMode = box("modeBox").getSelectedId();
        const int shownChannel = selectedText(box("chanBox")).getIntValue();
        EXPECT_EQ(shownPid, pickedPid) << "the model box shows the model picked last";

        auto* controller = controllerNamed(g_lastSelectedDevice);
        if (controller == nullptr)
        {
            EXPECT_EQ(static_cast<int>(orbek().getPID()), shownPid) << "product id of the dump";
            EXPECT_EQ(static_cast<int>(orbek().getCurrentCtMode().getIndex()), shownMode)
                << "mode of the dump";
            EXPECT_EQ((piano[0] & 0x0F) + 1, shownChannel) << "keyboard channel of the dump";
            return;
        }

        const auto before = controller->getDumps().size();
        messages.clear();
        ed().buttonClicked(&command("Send Data"));
        ASSERT_EQ(messages.size(), 1u);
        ASSERT_EQ(messages[0].text, "Done!");
        ASSERT_TRUE(controller->waitForDumps(before + 1, 5000));
        const auto dump = controller->getDumps().back();
        EXPECT_EQ(dump.productId, shownPid) << "product id of the dump " << controller->getPortName();
        EXPECT_EQ(dump.modeIndex, shownMode) << "mode of the dump";
        EXPECT_EQ((dump.piano[0] & 0x0F) + 1, shownChannel) << "keyboard channel of the dump";
    }

    std::vector<std::unique_ptr<SimulatedController>> controllers;
    int pickedPid = 141;
};

TEST_F(UndoAndTheDump, afterAnyStepTheBoxesShowWhatSendDataSends)
{
    const char* const sequences[] = {
        // A mode picked after a load, then undone.
        "load mode4 undo",
        "load mode4 undo undo redo redo",
        "mode4 undo redo load undo",
        "edit mode2 edit undo undo redo",
        // A model picked, then a controller of another model found by the watch, then undone.
        "model3 watch8 undo",
        "model3 watch8 undo undo redo",
        "watch8 model4 undo redo",
        "model4 connect5 undo load undo",
        "edit model3 connect5 mode2 undo undo undo redo",
        "watch8 load model3 edit undo undo undo redo redo",
    };
    for (const auto* sequence : sequences)
    {
        SCOPED_TRACE(sequence);
        controllers.clear();
        TearDown();
        SetUp();
        pickedPid = 141;
        mapFile = logicMapFile();
        makeEditor();
        select("Keyboard");
        const auto table = steps();
        for (const auto& name : juce::StringArray::fromTokens(sequence, false))
        {
            SCOPED_TRACE(name);
            const auto step =
                std::find_if(table.begin(), table.end(), [&](const Step& s) { return name == s.name; });
            ASSERT_NE(step, table.end());
            step->act();
            checkTheBoxesShowTheDump();
        }
    }
    controllers.clear();
}
