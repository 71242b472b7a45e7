// What a choice in a box does: the attribute boxes write the device record and the current map, the
// mode box switches the current map, the model box the product id and the keyboard picture; key R
// resets the current map.
#include "BinaryData.h"
#include "editor/DeviceSelectHelper.h"
#include "model/DeviceRecord.h"
#include "model/Tags.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/DispatchUntil.h"
#include "tests/support/RecordBytes.h"

#include <functional>

using BoxChoice = EditorTest;

namespace
{
// Looks up the current map at every call, so after a mode switch it reads the new mode's map.
juce::var propertyOf(int cid, const juce::Identifier& property)
{
    return Orbek::getInstance()->getCurrentMap().getControlById(cid)[property];
}

// Image equality in juce compares the shared image the two handles refer to. The picture checks
// below therefore pass only when the panel holds this cached image itself.
juce::Image keyboardPicture(const char* data, int size)
{
    return juce::ImageCache::getFromMemory(data, size);
}
} // namespace

TEST_F(BoxChoice, reachesTheDeviceRecordAndTheMap)
{
    // Each case holds an element title, its map control id, the box to use, the item id to choose,
    // a function giving the record's hex, the expected hex, a map property, and that property's
    // expected value.
    struct Case
    {
        const char* control;
        int cid;
        const char* boxId;
        int itemId;
        std::function<juce::String()> record;
        const char* expectedRecord;
        juce::Identifier property;
        int expectedProperty;
    };
    // These lambdas read the global records when called, which is after the choice, not when the
    // table is built.
    const auto keyboard = [] { return hexOf(piano); };
    const auto pedal = [](size_t i) { return [i] { return hexOf(suExPiMo[i]); }; };
    const auto knob = [](size_t i) { return [i] { return hexOf(ud[i]); }; };

    // Item ids translate per box. For the keyboard's value box, item 6 ("+1") stores 9, since item
    // 5 ("0") is the reset value 8. A pedal's value item 8 stores 7, and a knob's item 21 stores
    // 20. Fourth-box item 2 stores 1, and type item 3 stores 2. Channel ids are stored unchanged,
    // so 16 stays 16.
    const Case cases[] = {
        {"Keyboard", 1, "typeBox", 3, keyboard, "90 08 08 02 F0", Tags::cvva, 2},
        {"Keyboard", 1, "chanBox", 16, keyboard, "9F 08 08 00 F0", Tags::chan, 16},
        {"Keyboard", 1, "valueBox", 6, keyboard, "90 09 08 00 F0", Tags::ocva, 9},
        {"Keyboard", 1, "susBox", 1, keyboard, "90 08 04 00 F0", Tags::tranva, 4},
        {"Sustain pedal input", 2, "chanBox", 3, pedal(0), "0B B2 40 00 7F F0", Tags::chan, 3},
        {"Sustain pedal input", 2, "valueBox", 8, pedal(0), "0B B0 07 00 7F F0", Tags::value, 7},
        {"Sustain pedal input", 2, "susBox", 2, pedal(0), "0B B0 40 7F 00 F0", Tags::susva, 1},
        {"Expression pedal input", 3, "valueBox", 2, pedal(1), "0B B0 01 00 7F F0", Tags::value, 1},
        {"Pitch wheel", 4, "chanBox", 16, pedal(2), "0E EF 01 00 00 00", Tags::chan, 16},
        {"Modulation wheel", 5, "chanBox", 9, pedal(3), "0B B8 01 00 00 00", Tags::chan, 9},
        {"Knob, upper half", 6, "valueBox", 21, knob(0), "0B B0 14 40 00", Tags::value, 20},
        {"Knob, lower half", 7, "chanBox", 5, knob(1), "0B B4 0A 40 00", Tags::chan, 5},
    };

    makeEditor();
    for (const auto& c : cases)
    {
        // The map is reset before each case, so each expected record differs from the reset state
        // by one choice only.
        orbek().getCurrentMap().reset();
        select(c.control);
        choose(c.boxId, c.itemId);
        EXPECT_EQ(c.record(), c.expectedRecord) << c.control << " " << c.boxId;
        EXPECT_EQ(static_cast<int>(propertyOf(c.cid, c.property)), c.expectedProperty)
            << c.control << " " << c.boxId;
    }
}

TEST_F(BoxChoice, isIgnoredWithoutASelectedControl)
{
    makeEditor();
    select("Keyboard");
    // After deselecting, the choice must change nothing: the record keeps its reset hex and the
    // map's channel stays 1.
    ed().clearToggleStates();
    choose("chanBox", 5);
    EXPECT_EQ(hexOf(piano), "90 08 08 00 F0");
    EXPECT_EQ(static_cast<int>(propertyOf(1, Tags::chan)), 1);
}

TEST_F(BoxChoice, ofAVelocityCurveKeepsTheOctaveShown)
{
    makeEditor();
    select("Keyboard");
    // Item 6 of the value box is "+1". The later curve choice must keep the list of 13 shifts and
    // keep "+1" selected.
    choose("valueBox", 6);
    choose("typeBox", 7);
    EXPECT_EQ(box("valueBox").getNumItems(), 13);
    EXPECT_EQ(selectedText(box("valueBox")), "+1");
    EXPECT_EQ(piano[3], 6);
}

TEST_F(BoxChoice, ofAKnobValueInStudioOneReachesTheRecordAsInEveryMode)
{
    // This mode starts without a map, so one is appended and made current before the editor is
    // built. Value item 31 stores 30, the same offset of one as in the first mode.
    orbek().getModes().appendChild(CtMap(CtMode(CtMode::studioOne)).getState(), nullptr);
    orbek().setCtMode(CtMode(CtMode::studioOne));
    makeEditor();
    select("Knob, upper half");
    choose("valueBox", 31);
    choose("chanBox", 2);

    EXPECT_EQ(hexOf(ud[0]), "0B B1 1E 40 00");
    EXPECT_EQ(static_cast<int>(propertyOf(6, Tags::value)), 30);
    EXPECT_EQ(static_cast<int>(propertyOf(6, Tags::chan)), 2);
}

TEST_F(BoxChoice, keyRResetsTheCurrentMapAndTheBoxes)
{
    // Runs once for upper-case and once for lower-case R, each time with an editor built anew.
    for (const auto& key : {juce::KeyPress('R'), juce::KeyPress('r')})
    {
        makeEditor();
        select("Keyboard");
        choose("typeBox", 4);
        choose("valueBox", 10);
        choose("susBox", 2);
        // Confirms the choices moved the record away from its reset hex, so the reset after the
        // key press is observable.
        ASSERT_EQ(hexOf(piano), "90 0D 05 03 F0");

        // The key is acted on, but keyPressed still returns false, so the key is not consumed.
        EXPECT_FALSE(ed().keyPressed(key)) << "the window sees the key too";

        // After the reset, the record, the map and the boxes' selections are all back at their
        // reset values.
        EXPECT_EQ(hexOf(piano), "90 08 08 00 F0");
        EXPECT_EQ(static_cast<int>(propertyOf(1, Tags::ocva)), 8);
        EXPECT_EQ(selectedText(box("typeBox")), "Curve 1");
        EXPECT_EQ(selectedText(box("valueBox")), "0");
        EXPECT_EQ(selectedText(box("susBox")), "0");
    }
}

TEST_F(BoxChoice, otherKeysLeaveTheMapAlone)
{
    makeEditor();
    select("Keyboard");
    choose("valueBox", 10);

    // An unbound key is not consumed, and the record keeps the value set by the earlier choice.
    EXPECT_FALSE(ed().keyPressed(juce::KeyPress('Q')));
    EXPECT_EQ(piano[1], 13);
}

TEST_F(BoxChoice, ofAModeMakesItsMapCurrentAndRebindsThePanel)
{
    makeEditor();
    auto& modes = box("modeBox");
    // The modes are listed as "number) name (protocol)", eleven in all, with the first selected at
    // start.
    ASSERT_EQ(modes.getNumItems(), 11);
    EXPECT_EQ(modes.getItemText(0), "1) Nuendo (MCP)");
    EXPECT_EQ(modes.getItemText(3), "4) Samplitude (MCP)");
    EXPECT_EQ(modes.getItemText(5), "6) Pro Tools (HUI)");
    EXPECT_EQ(modes.getSelectedItemIndex(), 0);

    // The element's address is kept, so the test can show that switching modes reuses the same
    // component.
    auto* keyboardElement = &element("Keyboard");
    select("Keyboard");
    choose("modeBox", 3);
    ASSERT_EQ(orbek().getCurrentCtMode().getType(), CtMode::logic);

    // The channel choice lands only in the newly current map; the first mode's map keeps channel 1
    // for the keyboard.
    choose("chanBox", 12);
    EXPECT_EQ(static_cast<int>(propertyOf(1, Tags::chan)), 12);
    const auto nuendo = orbek().getModes().getChildWithProperty(Tags::mode, "Nuendo");
    EXPECT_EQ(static_cast<int>(CtMap(nuendo).getControlById(1)[Tags::chan]), 1);
    EXPECT_EQ(&element("Keyboard"), keyboardElement) << "rebound, not recreated";
}

TEST_F(BoxChoice, ofAModeWithoutAMapGivesItItsFactoryMapAsOneStep)
{
    makeEditor();
    select("Modulation wheel");
    // This mode has no map yet. Choosing it adds its factory map, taking the children from 4 to 5,
    // and makes it current. A single command-z then undoes both steps together, back to 4 children
    // and the first mode.
    choose("modeBox", 8); // Reaper
    ASSERT_EQ(orbek().getCurrentCtMode().getType(), CtMode::reaper);
    EXPECT_EQ(orbek().getModes().getNumChildren(), 5);
    EXPECT_EQ(selectedText(box("modeBox")), "8) Reaper (MCP)");
    EXPECT_EQ(selectedText(box("valueBox")), "1) Modulation(GM)");

    ed().keyPressed(juce::KeyPress('z', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ(orbek().getCurrentCtMode().getType(), CtMode::nuendo);
    EXPECT_EQ(orbek().getModes().getNumChildren(), 4);
    EXPECT_EQ(selectedText(box("modeBox")), "1) Nuendo (MCP)");
}

TEST_F(BoxChoice, modeBoxShowsAModeLoadedFromAFile)
{
    // A map appended for the user-defined type and made current shows up as item 7 in the mode
    // box.
    orbek().getModes().appendChild(CtMap(CtMode(CtMode::userDefined)).getState(), nullptr);
    orbek().setCtMode(CtMode(CtMode::userDefined));
    makeEditor();
    EXPECT_EQ(selectedText(box("modeBox")), "7) User Defined (MCP)");
}

TEST_F(BoxChoice, theArrowKeysOnTheModeBoxSwitchTheMode)
{
    makeEditor();
    auto& modes = box("modeBox");
    // An arrow key on the box changes the mode without blocking the caller, so each change is
    // waited for with dispatchUntil rather than checked at once.
    EXPECT_TRUE(modes.getWantsKeyboardFocus());
    modes.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_TRUE(dispatchUntil([this] { return orbek().getCurrentCtMode().getType() == CtMode::cubase; }));
    modes.keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_TRUE(dispatchUntil([this] { return orbek().getCurrentCtMode().getType() == CtMode::nuendo; }));
}

TEST_F(BoxChoice, ofAModelStoresItsProductIdAndShowsItsKeyboard)
{
    makeEditor();
    // Each case is an item id, the product id it stores (140 + item id) and the keyboard picture
    // for it. Consecutive cases always differ, so each choice must change the picture.
    const std::tuple<int, int, juce::Image> cases[] = {
        {5, 145, keyboardPicture(BinaryData::kbd8_png, BinaryData::kbd8_pngSize)},
        {2, 142, keyboardPicture(BinaryData::kbd4_png, BinaryData::kbd4_pngSize)},
        {3, 143, keyboardPicture(BinaryData::kbd5_png, BinaryData::kbd5_pngSize)},
        {4, 144, keyboardPicture(BinaryData::kbd6_png, BinaryData::kbd6_pngSize)},
        {1, 141, keyboardPicture(BinaryData::kbd3_png, BinaryData::kbd3_pngSize)},
    };
    for (const auto& [itemId, pid, picture] : cases)
    {
        choose("serieBox", itemId);
        EXPECT_EQ(static_cast<int>(orbek().getPID()), pid);
        EXPECT_EQ(static_cast<int>(orbek().getModes()[Tags::pid]), pid);
        // Uses the same shared-image equality as keyboardPicture, so the panel must hold the
        // cached picture itself.
        EXPECT_TRUE(panel().getKeyboardPicture().getImage() == picture) << "model " << itemId;
    }
}

TEST_F(BoxChoice, ofAModelIsRememberedAcrossARestart)
{
    makeEditor();
    choose("serieBox", 5);
    // The editor is destroyed before the restart. restoreSettings then reads the stored model
    // back, and the new editor selects it.
    editor.reset();

    restartDeviceManager();
    orbek().restoreSettings();
    makeEditor();

    EXPECT_EQ(selectedText(box("serieBox")), "Dravin 8Quib");
    EXPECT_TRUE(panel().getKeyboardPicture().getImage() ==
                keyboardPicture(BinaryData::kbd8_png, BinaryData::kbd8_pngSize));
}

TEST_F(BoxChoice, modelBoxListsTheFiveModels)
{
    makeEditor();
    auto& models = box("serieBox");
    const juce::StringArray expected{"Dravin 3Quib", "Dravin 4Quib", "Dravin 5Quib", "Dravin 6Quib",
                                     "Dravin 8Quib"};
    ASSERT_EQ(models.getNumItems(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(models.getItemText(i), expected[i]);
        EXPECT_EQ(models.getItemId(i), i + 1);
    }
    // A fresh start stores 141, which selects item id 1.
    EXPECT_EQ(selectedText(models), "Dravin 3Quib") << "a fresh start stores product id 141";
}

TEST_F(BoxChoice, modelBoxIsEmptyForAStoredIdOutsideTheFamily)
{
    // A product id outside the five models leaves the model box with no selection, while the panel
    // still shows the first model's keyboard.
    orbek().setPID(vorla::PID_UNKNOWN);
    makeEditor();
    EXPECT_EQ(box("serieBox").getSelectedItemIndex(), -1);
    EXPECT_TRUE(panel().getKeyboardPicture().getImage() ==
                keyboardPicture(BinaryData::kbd3_png, BinaryData::kbd3_pngSize));
}

TEST_F(BoxChoice, programmaticChangesSendNoNotifications)
{
    // Records the component id of every box or label that reports a change, so any notification
    // can be traced to its source.
    struct Counter : juce::ComboBox::Listener, juce::Label::Listener
    {
        void comboBoxChanged(juce::ComboBox* changed) override { boxes.add(changed->getComponentID()); }
        void labelTextChanged(juce::Label* changed) override { labels.add(changed->getComponentID()); }
        juce::StringArray boxes, labels;
    } counter;

    // A file in the fixture's folder, used for the save-then-load round trip below.
    const auto file = folder.getChildFile("cubase.tesk");
    makeEditor();
    for (const auto* id : {"serieBox", "modeBox", "typeBox", "chanBox", "valueBox", "susBox"})
        box(id).addListener(&counter);
    for (const auto* id : {"typeLabel", "chanLabel", "valueLabel", "susLabel"})
        label(id).addListener(&counter);

    select("Keyboard");
    select("Sustain pedal input");
    select("Knob, lower half");
    // Every step below changes boxes or labels from code: selections, the reset key, a direct mode
    // change, saving and loading, a device choice and stabilizeControls. None of them may notify
    // listeners, and any id collected names the component that did.
    ed().keyPressed(juce::KeyPress('R'));
    orbek().setCtMode(CtMode(CtMode::cubase));
    ed().saveMappingTo(file);
    ed().loadMappingFrom(file);
    // The last selected device name is set before applyDeviceChoice(0, {}) is called.
    g_lastSelectedDevice = "Dravin 4 Quib";
    ed().applyDeviceChoice(0, {});
    ed().stabilizeControls();

    EXPECT_TRUE(counter.boxes.isEmpty()) << counter.boxes.joinIntoString(", ");
    EXPECT_TRUE(counter.labels.isEmpty()) << counter.labels.joinIntoString(", ");
}
