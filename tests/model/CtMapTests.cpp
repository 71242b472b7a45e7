/*
 * Checks CtMap, a ValueTree of one mode's controls. The tests cover its default state built from
 * the factory record, lookups by position and by id, sorting into kinds, and reset. The HUI map
 * reads the record without changing it. Control properties are read through Tags keys.
 */
#include "model/CtMap.h"
#include "model/DeviceRecord.h"
#include "model/Tags.h"
#include "tests/support/FreshDeviceManager.h"
#include "tests/support/RecordBytes.h"

using CtMapTest = FreshDeviceManager;

TEST_F(CtMapTest, DefaultMackieMapHoldsTheFactoryAssignment)
{
    const CtMap map(CtMode(2));
    const auto state = map.getState();
    EXPECT_EQ(state[Tags::mode].toString(), "Logic");
    EXPECT_EQ(state[Tags::name].toString(), "Logic Pro (MCP)");

    struct Row
    {
        const char* kind;
        const char* type;
        int value;
    };
    // The value of each control is the controller number its factory record sends.
    const Row rows[] = {{"piano", "note", 0},          {"pedal-and-wheel", "cc", 64},
                        {"pedal-and-wheel", "cc", 11}, {"pedal-and-wheel", "pitch", 1},
                        {"pedal-and-wheel", "cc", 1},  {"jog-wheel", "cc", 7},
                        {"jog-wheel", "cc", 10}};
    // getControl is zero-based, and the default ids run from 1. Each value is a byte of the
    // factory record. The pitch control holds 1, the third byte of "0E E0 01 ...". The knobs hold
    // 7 and 10, from ud[0] and ud[1].
    for (int cid = 1; cid <= 7; ++cid)
    {
        const auto c = map.getControl(cid - 1);
        EXPECT_EQ(static_cast<int>(c[Tags::id]), cid);
        EXPECT_EQ(c[Tags::kind].toString(), rows[cid - 1].kind) << cid;
        EXPECT_EQ(c[Tags::type].toString(), rows[cid - 1].type) << cid;
        EXPECT_EQ(static_cast<int>(c[Tags::chan]), 1) << cid;
        EXPECT_EQ(static_cast<int>(c[Tags::value]), rows[cid - 1].value) << cid;
    }
    // The keyboard's octave is 8, the third byte of the factory "90 08 08 00 F0". A default
    // keyboard has no cvva property at all.
    EXPECT_EQ(static_cast<int>(map.getControlById(1)[Tags::ocva]), 8);
    EXPECT_EQ(static_cast<int>(map.getControlById(2)[Tags::susva]), 0);
    EXPECT_FALSE(map.getControlById(1).hasProperty(Tags::cvva));

    // The whole element is matched, so the keyboard writes exactly these attributes, in this
    // order, with ocva written as octave.
    const auto xml = state.createXml()->toString();
    EXPECT_TRUE(
        xml.contains("<control id=\"1\" kind=\"piano\" type=\"note\" chan=\"1\" value=\"0\" octave=\"8\"/>"))
        << xml;
}

TEST_F(CtMapTest, DefaultConstructedMapIsCubase)
{
    const CtMap map;
    EXPECT_EQ(map.getState()[Tags::mode].toString(), "Cubase");
    EXPECT_EQ(map.getState()[Tags::name].toString(), "Cubase (MCP)");
    EXPECT_EQ(map.getCtMode().getType(), 1);
}

// The map holds seven controls, so index 7 and id 8 are invalid. Even a bare "map" tree reports
// seven. An invalid tree reads as mode 1.
TEST_F(CtMapTest, QueriesOnAndBeyondTheControls)
{
    const CtMap map(CtMode(0));
    EXPECT_FALSE(map.getControl(7).isValid());
    EXPECT_FALSE(map.getControlById(8).isValid());
    EXPECT_EQ(CtMap(juce::ValueTree("map")).getNumControls(), 7);
    EXPECT_EQ(CtMap(juce::ValueTree()).getCtMode().getType(), 1);

    // An id held as text compares equal to the number.
    juce::ValueTree fromText("map");
    juce::ValueTree controls("controls");
    controls.appendChild(juce::ValueTree("control", {{"id", "3"}}), nullptr);
    fromText.appendChild(controls, nullptr);
    EXPECT_TRUE(CtMap(fromText).getControlById(3).isValid());
}

TEST_F(CtMapTest, GetControlsSortsEachKindById)
{
    // The controls are appended out of order. getControls splits them by kind and sorts each list
    // by id. The "slider" control lands among the buttons, and no control here is a fader.
    juce::ValueTree tree("map");
    juce::ValueTree controls("controls");
    for (const auto& [id, kind] :
         {std::pair{3, "pedal-and-wheel"}, std::pair{7, "jog-wheel"}, std::pair{1, "piano"},
          std::pair{2, "pedal-and-wheel"}, std::pair{6, "jog-wheel"}, std::pair{9, "slider"}})
        controls.appendChild(juce::ValueTree("control", {{"id", id}, {"kind", kind}}), nullptr);
    tree.appendChild(controls, nullptr);

    juce::Array<juce::ValueTree> buttons, pedals, knobs, faders, pianos;
    CtMap(tree).getControls(buttons, pedals, knobs, faders, pianos);

    const auto ids = [](const juce::Array<juce::ValueTree>& list)
    {
        juce::StringArray s;
        for (const auto& c : list)
            s.add(c[Tags::id].toString());
        return s.joinIntoString(",");
    };
    EXPECT_EQ(ids(pedals), "2,3");
    EXPECT_EQ(ids(knobs), "6,7");
    EXPECT_EQ(ids(pianos), "1");
    EXPECT_EQ(ids(buttons), "9");
    EXPECT_TRUE(faders.isEmpty());
}

// Both maps are built as mode 1 so that they hold the same controls; only the stored mode slug
// differs. reset therefore goes by the state's mode. It restores 0, 8 and 1 for a Mackie mode and
// keeps the edits for mode 5.
TEST_F(CtMapTest, ResetGivesEditedPropertiesTheirFactoryValuesInMackieModesOnly)
{
    for (const int mode : {1, 5})
    {
        SCOPED_TRACE(mode);
        CtMap map(CtMode(mode == 5 ? 1 : mode));
        map.getState().setProperty(Tags::mode, CtMode(mode).getSlug(), nullptr);
        auto keyboard = map.getControlById(1);
        keyboard.setProperty(Tags::cvva, 3, nullptr);
        keyboard.setProperty(Tags::tranva, 10, nullptr);
        map.getControlById(6).setProperty(Tags::cwva, 0, nullptr);

        map.reset();
        const bool mackie = mode != 5;
        EXPECT_EQ(keyboard[Tags::cvva].toString(), mackie ? "0" : "3");
        EXPECT_EQ(keyboard[Tags::tranva].toString(), mackie ? "8" : "10");
        EXPECT_EQ(map.getControlById(6)[Tags::cwva].toString(), mackie ? "1" : "0");
    }
}

// Building the HUI map leaves all three arrays as they were. Its values still follow the edits:
// octave 11 from piano[1], and channel 5 for control 3 from 0xB4's low nibble 4 plus 1.
TEST_F(CtMapTest, HuiMapLeavesTheRecordAndReadsIt)
{
    orbek(); // its default maps restore the record, so it must exist before the record is edited
    restoreFactoryRecord();
    piano[1] = 11;
    suExPiMo[1][1] = 0xB4;
    const auto before = std::make_tuple(piano, suExPiMo, ud);

    const CtMap map(CtMode(5));
    EXPECT_EQ(std::make_tuple(piano, suExPiMo, ud), before);
    EXPECT_EQ(static_cast<int>(map.getControlById(1)[Tags::ocva]), 11);
    EXPECT_EQ(static_cast<int>(map.getControlById(3)[Tags::chan]), 5);
    EXPECT_EQ(static_cast<int>(map.getControlById(6)[Tags::value]), 7) << "the factory controller number";
}
