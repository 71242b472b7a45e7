// The setters of a panel element write the bound control's property, and the device record follows
// the current map by the rules a loaded file follows, in every mode; the two box classes keep their
// values and modes.
#include "editor/CtModeComboBox.h"
#include "editor/MapComboBox.h"
#include "editor/MappableButton.h"
#include "model/DeviceRecord.h"
#include "model/Tags.h"
#include "tests/support/FreshDeviceManager.h"
#include "tests/support/RecordBytes.h"

#include <functional>

// Each test starts from the fresh device manager of FreshDeviceManager. The helpers reach the
// current map through orbek().
class MappableButtonTest : public FreshDeviceManager
{
protected:
    // Makes a fresh factory map of `mode` current.
    void useMode(int mode)
    {
        // The modes list is a shared ValueTree, so the removal and the append change the manager's
        // own data. The stored map of `mode`, found by its slug, is removed first. The factory
        // record is restored so that the record bytes start from factory values. A new factory map
        // of the mode is then appended and made current.
        auto modes = orbek().getModes();
        modes.removeChild(modes.getChildWithProperty(Tags::mode, CtMode(mode).getSlug()), nullptr);
        restoreFactoryRecord();
        modes.appendChild(CtMap(CtMode(mode)).getState(), nullptr);
        orbek().setCtMode(CtMode(mode));
    }

    // Returns the control's subtree of the current map. Because a ValueTree is a shared handle,
    // property writes through it land in the map.
    juce::ValueTree control(int cid) { return orbek().getCurrentMap().getControlById(cid); }
};

TEST_F(MappableButtonTest, settersWriteThePropertyAndTheRecordFollowsInEveryMode)
{
    // `edit` is applied to an element bound to control `cid` in `mode`. `record` reads one slice
    // of the device record as hex, which must equal `expectedRecord`. The control's `property`
    // must then hold `expectedProperty`.
    struct Case
    {
        const char* what;
        int mode;
        int cid;
        std::function<void(MappableButton&)> edit;
        std::function<juce::String()> record;
        const char* expectedRecord;
        juce::Identifier property;
        juce::var expectedProperty;
    };
    // piano holds the keyboard's bytes, suExPiMo[0..3] the sustain pedal, expression pedal, pitch
    // wheel and modulation wheel (controls 2 to 5), and ud[0..1] the two knob halves (controls 6
    // and 7).
    const auto keyboard = [] { return hexOf(piano); };
    const auto pedal = [](size_t i) { return [i] { return hexOf(suExPiMo[i]); }; };
    const auto knob = [](size_t i) { return [i] { return hexOf(ud[i]); }; };

    // Channels go into the low nibble of the status byte as channel − 1: keyboard channel 16 gives
    // 0x90 | 15 = 9F, and knob channel 5 gives B4. setTranValue(0) stores 4 in both the property
    // and the byte, while setOcValue(13) and setCvValue(6) store their arguments as given. Message
    // type code 11 becomes the slug "cc" and the bytes 0B B0, and code 9 becomes "note" and 09 90.
    const Case cases[] = {
        {"keyboard channel", 0, 1, [](auto& b) { b.setChan(16); }, keyboard, "9F 08 08 00 F0", Tags::chan,
         16},
        {"keyboard octave", 0, 1, [](auto& b) { b.setOcValue(13); }, keyboard, "90 0D 08 00 F0", Tags::ocva,
         13},
        {"keyboard transposition", 0, 1, [](auto& b) { b.setTranValue(0); }, keyboard, "90 08 04 00 F0",
         Tags::tranva, 4},
        {"keyboard curve", 0, 1, [](auto& b) { b.setCvValue(6); }, keyboard, "90 08 08 06 F0", Tags::cvva, 6},
        {"sustain on loosening", 0, 2, [](auto& b) { b.setSusValue(1); }, pedal(0), "0B B0 40 7F 00 F0",
         Tags::susva, 1},
        {"sustain on treading", 0, 2,
         [](auto& b)
         {
             // Writing 1 and then 0 checks that a sustain value can be changed back. The last two
             // bytes swap from 7F 00 to 00 7F.
             b.setSusValue(1);
             b.setSusValue(0);
         },
         pedal(0), "0B B0 40 00 7F F0", Tags::susva, 0},
        {"expression value", 0, 3, [](auto& b) { b.setValue(100); }, pedal(1), "0B B0 64 00 7F F0",
         Tags::value, 100},
        {"pitch wheel channel", 0, 4, [](auto& b) { b.setChan(16); }, pedal(2), "0E EF 01 00 00 00",
         Tags::chan, 16},
        {"pitch wheel to control change", 0, 4, [](auto& b) { b.setMsgType(11); }, pedal(2),
         "0B B0 01 00 00 00", Tags::type, "cc"},
        {"modulation wheel to program change on channel 3", 0, 5,
         [](auto& b)
         {
             // The channel is set before the type, and the program change still keeps channel 3 in
             // its status byte: C0 | 2 = C2.
             b.setChan(3);
             b.setMsgType(12);
         },
         pedal(3), "0C C2 01 00 00 00", Tags::type, "program"},
        {"knob value", 0, 6, [](auto& b) { b.setValue(99); }, knob(0), "0B B0 63 40 00", Tags::value, 99},
        {"knob channel", 6, 7, [](auto& b) { b.setChan(5); }, knob(1), "0B B4 0A 40 00", Tags::chan, 5},
        {"knob type in Cubase", 1, 6, [](auto& b) { b.setMsgType(9); }, knob(0), "09 90 07 40 00", Tags::type,
         "note"},
        {"knob type in User Defined", 6, 6, [](auto& b) { b.setMsgType(9); }, knob(0), "09 90 07 40 00",
         Tags::type, "note"},
        {"knob direction in Nuendo", 0, 6, [](auto& b) { b.setCwValue(0); }, knob(0), "0B B0 07 00 40",
         Tags::cwva, 0},
        {"knob value in Studio One", 8, 6, [](auto& b) { b.setValue(99); }, knob(0), "0B B0 63 40 00",
         Tags::value, 99},
        {"knob channel in Bitwig", 10, 7, [](auto& b) { b.setChan(5); }, knob(1), "0B B4 0A 40 00",
         Tags::chan, 5},
        {"knob channel in HUI", 5, 7, [](auto& b) { b.setChan(5); }, knob(1), "0B B4 0A 40 00", Tags::chan,
         5},
    };

    for (const auto& c : cases)
    {
        // Every case starts from the factory map of its own mode, so no edit from an earlier case
        // remains in the record.
        useMode(c.mode);
        MappableButton element("new button");
        element.setMapping(control(c.cid));
        c.edit(element);
        EXPECT_EQ(c.record(), c.expectedRecord) << c.what;
        EXPECT_EQ(control(c.cid)[c.property], c.expectedProperty) << c.what;
    }
}

TEST_F(MappableButtonTest, reportsTheMessageTypeCodeOfItsControl)
{
    MappableButton element("new button");
    // An element that was never bound reports code 9.
    EXPECT_EQ(element.getMsgType(), 9) << "unbound";

    const std::pair<const char*, int> cases[] = {
        {"note", 9}, {"cc", 11}, {"program", 12}, {"pitch", 14}, {"PITCH", 9}};
    for (const auto& [slug, code] : cases)
    {
        // The type is written into the map before binding, and the element reads it through its
        // binding.
        control(4).setProperty(Tags::type, slug, nullptr);
        element.setMapping(control(4));
        EXPECT_EQ(element.getMsgType(), code) << slug;
    }
}

TEST_F(MappableButtonTest, bindingTakesTheControlsIdAndKeepsUnusedBindings)
{
    MappableButton element("new button");
    EXPECT_EQ(element.getCid(), -1);

    control(2).setProperty(Tags::susva, 1, nullptr);
    element.setMapping(control(2));
    EXPECT_EQ(element.getCid(), 2);
    EXPECT_EQ(element.getSusValue(), 1);

    // Binding to the expression pedal does not reset the sustain value, since that control has no
    // susva property.
    element.setMapping(control(3));
    EXPECT_EQ(element.getCid(), 3);
    EXPECT_EQ(element.getSusValue(), 1) << "the expression pedal has no sustain: the old binding stays";

    // An invalid tree gives ID 0, unlike the −1 of an element that was never bound.
    element.setMapping(juce::ValueTree());
    EXPECT_EQ(element.getCid(), 0);
}

TEST_F(MappableButtonTest, selectedColourIsGreenYellowUntilThePanelSetsItsOwn)
{
    MappableButton element("new button");
    // Without a colour set by the panel the element's "on" colour is greenyellow, it has no button
    // text, and its name is the one given to the constructor.
    EXPECT_EQ(element.findColour(juce::TextButton::buttonOnColourId), juce::Colours::greenyellow);
    EXPECT_EQ(element.getButtonText(), "");
    EXPECT_EQ(element.getName(), "new button");
}

TEST_F(MappableButtonTest, mapComboBoxGivesTheValueOfTheSelectedItem)
{
    MapComboBox box;
    EXPECT_EQ(box.getMappedValue(), 0) << "nothing selected";

    for (int i = 0; i < 3; ++i)
    {
        box.addItem("item " + juce::String(i), i + 1);
        // get_values() is a list kept apart from the items, indexed by item index: index i gets
        // 10·i + 5.
        box.get_values().add(10 * i + 5);
    }
    box.addItem("no value", 4);

    // Index 2 maps to 10·2 + 5 = 25. Index 3 ("no value") has no entry in the list and gives 0,
    // the same as when nothing is selected.
    const std::pair<int, int> cases[] = {{0, 5}, {2, 25}, {3, 0}};
    for (const auto& [index, value] : cases)
    {
        box.setSelectedItemIndex(index, juce::dontSendNotification);
        EXPECT_EQ(box.getMappedValue(), value) << index;
    }
}

TEST_F(MappableButtonTest, modeBoxOffersTheElevenModesAndShowsTheCurrentOne)
{
    for (int mode = 0; mode <= 10; ++mode)
    {
        useMode(mode);
        CtModeComboBox box;
        // Item IDs are the index plus one, so index 1 has ID 2 and the text "2) …". The selection
        // shown at construction follows the current mode.
        ASSERT_EQ(box.getNumItems(), 11);
        EXPECT_EQ(box.getItemText(1), "2) Cubase (MCP)");
        EXPECT_EQ(box.getItemText(10), "11) Bitwig (MCP)");
        EXPECT_EQ(box.getItemId(1), 2);
        EXPECT_EQ(box.getSelectedItemIndex(), mode);
    }

    CtModeComboBox box;
    for (int index = 0; index < 11; ++index)
    {
        box.setSelectedItemIndex(index, juce::dontSendNotification);
        // Picking index i must give the mode of type i, so the box maps index to mode one to one
        // for all eleven modes.
        EXPECT_EQ(box.getSelectedMode().getType(), index);
    }
}
