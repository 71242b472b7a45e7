// What selecting a panel element shows in the four attribute boxes, in a Mackie Control mode and in
// the HUI mode.
#include "model/DeviceRecord.h"
#include "model/FactoryTables.h"
#include "tests/editor/EditorFixture.h"

using AttributeBoxes = EditorTest;

namespace
{
// The two arrays are parallel: boxIds[i] is the box under labelIds[i]. shown() and the empty-state
// test walk them together for i from 0 to 3.
const char* const boxIds[] = {"typeBox", "chanBox", "valueBox", "susBox"};
const char* const labelIds[] = {"typeLabel", "chanLabel", "valueLabel", "susLabel"};

// Holds one entry per box, in boxIds order: the label above the box, whether the box is enabled,
// its item count, and the text of its selected item.
struct Shown
{
    juce::StringArray labels;
    std::vector<bool> enabled;
    std::vector<int> counts;
    juce::StringArray selected;
};

// Pairs an element's title with what the four boxes must show once that element is selected.
struct Row
{
    const char* control;
    Shown shown;
};

// The keyboard relabels the boxes. Every other control uses otherLabels, which are also the texts
// shown before anything is selected.
const juce::StringArray keyboardLabels{"Velocity Curve", "Channel", "Octave", "Trans"};
const juce::StringArray otherLabels{"Msg Type", "Channel", "Message", "Sustain"};

// Builds the "number) name" text from the Defa::cc() table. For example, ccName(11) is "11) "
// followed by entry 11 of that table.
juce::String ccName(int number)
{
    return juce::String(number) + ") " + Defa::cc()[number];
}

// Holds only the rows that both protocols show alike; each test appends its own knob rows, because
// the knobs differ between the two.
std::vector<Row> rowsCommonToBothProtocols()
{
    // Only the sustain pedal enables its fourth box. The pitch wheel also disables the value box,
    // which still lists 128 entries with "1) --" selected. The type box is enabled only for the
    // keyboard.
    return {
        {"Keyboard", {keyboardLabels, {true, true, true, true}, {7, 16, 13, 13}, {"Curve 1", "1", "0", "0"}}},
        {"Sustain pedal input",
         {otherLabels,
          {false, true, true, true},
          {4, 16, 128, 2},
          {"2) CC", "1", "64) Hold Pedal #1*(GM)", "by treading"}}},
        {"Expression pedal input",
         {otherLabels, {false, true, true, false}, {4, 16, 128, 2}, {"2) CC", "1", ccName(11), ""}}},
        {"Pitch wheel",
         {otherLabels, {false, true, false, false}, {4, 16, 128, 2}, {"4) Pitch Bend", "1", "1) --", ""}}},
        {"Modulation wheel",
         {otherLabels, {false, true, true, false}, {4, 16, 128, 2}, {"2) CC", "1", ccName(1), ""}}},
    };
}
} // namespace

class AttributeBoxesShow : public AttributeBoxes
{
protected:
    // Reads all four boxes as they are now, through the fixture's box, label and selectedText
    // helpers.
    Shown shown()
    {
        Shown s;
        for (int i = 0; i < 4; ++i)
        {
            auto& b = box(boxIds[i]);
            s.labels.add(label(labelIds[i]).getText());
            s.enabled.push_back(b.isEnabled());
            s.counts.push_back(b.getNumItems());
            s.selected.add(selectedText(b));
        }
        return s;
    }

    // Selects each row's element in turn on one editor, so every row also checks that a new
    // selection replaces the previous element's boxes. The element title is streamed into each
    // failure.
    void expectRows(const std::vector<Row>& rows)
    {
        for (const auto& row : rows)
        {
            select(row.control);
            const auto s = shown();
            EXPECT_EQ(s.labels, row.shown.labels) << row.control;
            EXPECT_EQ(s.enabled, row.shown.enabled) << row.control;
            EXPECT_EQ(s.counts, row.shown.counts) << row.control;
            EXPECT_EQ(s.selected, row.shown.selected) << row.control;
        }
    }
};

TEST_F(AttributeBoxesShow, eachControlInAMackieControlMode)
{
    // In this mode each knob half offers 128 values and an empty fourth box.
    auto rows = rowsCommonToBothProtocols();
    rows.push_back(
        {"Knob, upper half",
         {otherLabels, {false, true, true, false}, {4, 16, 128, 0}, {"2) CC", "1", "7) Volume*(GM)", ""}}});
    rows.push_back(
        {"Knob, lower half",
         {otherLabels, {false, true, true, false}, {4, 16, 128, 0}, {"2) CC", "1", ccName(10), ""}}});

    makeEditor();
    // Guards the premise that a fresh fixture starts in this mode type, because the knob rows
    // above hold only for it.
    ASSERT_EQ(orbek().getCurrentCtMode().getType(), CtMode::nuendo);
    expectRows(rows);
}

TEST_F(AttributeBoxesShow, eachControlInTheHuiMode)
{
    auto rows = rowsCommonToBothProtocols();
    // In the HUI mode both knob halves leave the value and fourth boxes empty, and nothing is
    // selected in any box.
    for (const auto* knob : {"Knob, upper half", "Knob, lower half"})
        rows.push_back({knob, {otherLabels, {false, true, true, false}, {4, 16, 0, 0}, {"", "", "", ""}}});

    // Must come before makeEditor, so that the editor is built in the HUI mode.
    useHuiMode();
    makeEditor();
    expectRows(rows);
}

TEST_F(AttributeBoxes, offerTheKeyboardsListsInOrder)
{
    makeEditor();
    select("Keyboard");

    // Thirteen shifts, from -4 to +8. They are shared by the octave and transpose boxes, so "0" is
    // the fifth item, with id 5.
    const juce::StringArray shifts{"-4", "-3", "-2", "-1", "0",  "+1", "+2",
                                   "+3", "+4", "+5", "+6", "+7", "+8"};
    const std::pair<const char*, juce::StringArray> expected[] = {
        {"typeBox", {"Curve 1", "Curve 2", "Curve 3", "Curve 4", "Curve 5", "Curve 6", "Curve 7"}},
        {"chanBox", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"}},
        {"valueBox", shifts},
        {"susBox", shifts},
    };
    for (const auto& [id, texts] : expected)
    {
        juce::StringArray items;
        for (int i = 0; i < box(id).getNumItems(); ++i)
        {
            items.add(box(id).getItemText(i));
            // Item ids run from 1 and equal index + 1. The box-choice tests choose items by these
            // ids.
            EXPECT_EQ(box(id).getItemId(i), i + 1) << id;
        }
        EXPECT_EQ(items, texts) << id;
    }
}

TEST_F(AttributeBoxes, offerTheMessageTypesAndNamedValuesOfAPedal)
{
    makeEditor();
    select("Sustain pedal input");

    auto& type = box("typeBox");
    ASSERT_EQ(type.getNumItems(), 4);
    EXPECT_EQ(type.getItemText(0), "1) Note");
    EXPECT_EQ(type.getItemText(1), "2) CC");
    EXPECT_EQ(type.getItemText(2), "3) Program");
    EXPECT_EQ(type.getItemText(3), "4) Pitch Bend");

    // The value box keeps a value for each item. For a CC, index i holds value i, so index 64 maps
    // to 64.
    auto& value = mapBox("valueBox");
    EXPECT_EQ(value.getItemText(0), ccName(0));
    EXPECT_EQ(value.getItemText(127), ccName(127));
    EXPECT_EQ(value.get_values().size(), 128);
    EXPECT_EQ(value.get_values()[64], 64);

    EXPECT_EQ(box("susBox").getItemText(0), "by treading");
    EXPECT_EQ(box("susBox").getItemText(1), "by loosening");
}

TEST_F(AttributeBoxes, nameAKnobsValuesAfterItsMessageType)
{
    // A knob whose map entry sends notes names its values after the notes.
    orbek().getCurrentMap().getControlById(6).setProperty("type", "note", nullptr);
    makeEditor();
    select("Knob, upper half");

    auto& value = mapBox("valueBox");
    EXPECT_EQ(selectedText(box("typeBox")), "1) Note");
    EXPECT_EQ(value.getItemText(60), "60) " + Defa::note()[60]);
    EXPECT_EQ(value.get_values()[60], 60);
}

TEST_F(AttributeBoxes, areEmptyUntilAControlIsSelected)
{
    makeEditor();
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(box(boxIds[i]).getNumItems(), 0) << boxIds[i];
        // With nothing selected, every box is empty and the labels show otherLabels.
        EXPECT_EQ(label(labelIds[i]).getText(), otherLabels[i]);
    }
    EXPECT_EQ(ed().findSelectedControl(), nullptr);
}

TEST_F(AttributeBoxes, followTheOneSelectedElement)
{
    makeEditor();
    select("Keyboard");
    select("Knob, upper half");

    EXPECT_EQ(ed().findSelectedControl(), &element("Knob, upper half"));
    EXPECT_FALSE(element("Keyboard").getToggleState());
    EXPECT_FALSE(element("Knob, lower half").getToggleState());
    EXPECT_EQ(label("typeLabel").getText(), "Msg Type");

    // Clicking the selected element again keeps it selected and refills the boxes.
    box("valueBox").clear(juce::dontSendNotification);
    select("Knob, upper half");
    EXPECT_TRUE(element("Knob, upper half").getToggleState());
    EXPECT_EQ(box("valueBox").getNumItems(), 128);

    // Deselects everything, so findSelectedControl() returns nullptr again.
    ed().clearToggleStates();
    EXPECT_EQ(ed().findSelectedControl(), nullptr);
}

TEST_F(AttributeBoxes, transposeAndOctaveElementsCannotBeSelected)
{
    makeEditor();
    // Each of these four elements is disabled and takes clicks neither on itself nor on its
    // children, so none of them can become the selection.
    for (const auto* title : {"Transpose down", "Transpose up", "Octave down", "Octave up"})
    {
        auto& fixed = element(title);
        EXPECT_FALSE(fixed.isEnabled()) << title;
        bool takesClicks = true, childrenTakeClicks = true;
        fixed.getInterceptsMouseClicks(takesClicks, childrenTakeClicks);
        EXPECT_FALSE(takesClicks) << title;
        EXPECT_FALSE(childrenTakeClicks) << title;
    }
}

TEST_F(AttributeBoxes, showTheRecordAsItIsNowWhenAControlIsSelected)
{
    // Both records are set before the editor exists. The box texts below therefore show that
    // selecting reads the record as it stands, not the factory defaults.
    piano = {0x93, 0x0A, 0x05, 0x04, 0xF0};
    suExPiMo[0] = {0x0B, 0xB7, 0x05, 0x7F, 0x00, 0xF0};
    makeEditor();

    select("Keyboard");
    EXPECT_EQ(selectedText(box("typeBox")), "Curve 5");
    EXPECT_EQ(selectedText(box("chanBox")), "4");
    EXPECT_EQ(selectedText(box("valueBox")), "+2");
    EXPECT_EQ(selectedText(box("susBox")), "-3");

    // Selecting the pedal reads its own record entry, suExPiMo[0], in place of the keyboard's.
    select("Sustain pedal input");
    EXPECT_EQ(selectedText(box("chanBox")), "8");
    EXPECT_EQ(selectedText(box("valueBox")), ccName(5));
}
