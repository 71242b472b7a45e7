// Undo and redo of every kind of edit the editor makes to the maps: a choice in each box, the
// model box, the reset key R and "Load File". An undone edit takes back the map, the device record
// (what "Send Data" sends), the product id, the current mode and what the boxes show.
#include "device/MappingFile.h"
#include "model/DeviceRecord.h"
#include "model/Tags.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/RecordBytes.h"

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
        juce::StringArray parts{recordText(), orbek().getModes().toXmlString(),
                                juce::String(static_cast<int>(orbek().getPID())),
                                orbek().getCurrentCtMode().getSlug(), selectedText(box("serieBox"))};
        for (const auto* id : {"typeBox", "chanBox", "valueBox", "susBox"})
            parts.add(selectedText(box(id)));
        return parts.joinIntoString("\n");
    }

    void press(const juce::KeyPress& key) { ed().keyPressed(key); }

    juce::File logicMapFile()
    {
        const auto file = folder.getChildFile("logic.tesk");
        CtMap map(CtMode(CtMode::logic));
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
        {"model box", "", nothing, [this] { choose("serieBox", 5); }},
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
