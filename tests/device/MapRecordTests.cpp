/*
 * Tests that MapRecord::write turns a CtMap's control attributes into the record arrays of the
 * FreshDeviceManager fixture (piano, suExPiMo, ud), and that MapRecord::read turns them back into
 * a map tree. Each test first calls restoreFactoryRecord, so it starts from factory bytes. Each
 * then compares the arrays as hex strings through hexOf. read returns an invalid tree for any byte
 * pattern no mapping could produce.
 */
#include "device/MapRecord.h"
#include "model/Tags.h"
#include "tests/support/FreshDeviceManager.h"
#include "tests/support/RecordBytes.h"

namespace
{
// The Cubase default map with three controls edited. Sustain 1 on control 2 gives bytes 3–4 of
// suExPiMo[0] as 7F 00. Control 6 as a program change with cwva 0 gives ud[0] as C0 with 00 40.
// Control 7 as a note on channel 4 gives ud[1] the note-on status 0x93.
CtMap editedCubase()
{
    const CtMap map{CtMode(CtMode::cubase)};
    map.getControlById(2).setProperty(Tags::susva, 1, nullptr);
    map.getControlById(6).setProperty(Tags::type, "program", nullptr);
    map.getControlById(6).setProperty(Tags::cwva, 0, nullptr);
    map.getControlById(7).setProperty(Tags::type, "note", nullptr);
    map.getControlById(7).setProperty(Tags::chan, 4, nullptr);
    return map;
}
} // namespace

using MapRecordTest = FreshDeviceManager;

TEST_F(MapRecordTest, TheRecordOfAMapCarriesEveryAttributeWhateverTheRecordHeldBefore)
{
    const auto map = editedCubase();
    const char* expected[] = {"0B B0 40 7F 00 F0", "0C C0 07 00 40", "09 93 0A 40 00"};

    // The same write runs over factory bytes and over bytes left by a different map, so no output
    // byte may depend on what the record held before.
    for (const bool spoiledBefore : {false, true})
    {
        SCOPED_TRACE(spoiledBefore ? "after another map's record" : "from the factory record");
        restoreFactoryRecord();
        if (spoiledBefore)
        {
            piano = {0x9F, 0x0D, 0x04, 0x06, 0x00};
            suExPiMo[0] = {0x0C, 0xCF, 0x10, 0x7F, 0x7F, 0x00};
            ud[0] = {0x09, 0x9F, 0x7F, 0x00, 0x00};
        }
        MapRecord::write(map);
        EXPECT_EQ(hexOf(piano), "90 08 08 00 F0")
            << "missing curve and transposition take their factory values";
        EXPECT_EQ(hexOf(suExPiMo[0]), expected[0]);
        EXPECT_EQ(hexOf(ud[0]), expected[1]);
        EXPECT_EQ(hexOf(ud[1]), expected[2]);
    }
}

// Strips the six tagged attributes from all seven controls, so write has to take every one of them
// from its factory value.
TEST_F(MapRecordTest, MissingAttributesTakeTheirFactoryValues)
{
    const CtMap map{CtMode(CtMode::cubase)};
    for (int cid = 1; cid <= 7; ++cid)
        for (const auto& property :
             {Tags::chan, Tags::ocva, Tags::tranva, Tags::cvva, Tags::susva, Tags::cwva})
            map.getControlById(cid).removeProperty(property, nullptr);

    restoreFactoryRecord();
    // Bytes that the stripped attributes drive are spoiled first, so the comparison with the
    // factory copies (piano0, suExPiMo0, cb0) passes only if write puts the factory values back
    // itself.
    piano[3] = 5;
    suExPiMo[0][3] = 0x7F;
    suExPiMo[0][4] = 0x00;
    ud[0][3] = 0x00;
    ud[0][4] = 0x40;
    MapRecord::write(map);
    EXPECT_EQ(hexOf(piano), hexOf(piano0));
    EXPECT_EQ(hexOf(suExPiMo[0]), hexOf(suExPiMo0[0]));
    EXPECT_EQ(hexOf(ud[0]), hexOf(cb0[0]));
}

TEST_F(MapRecordTest, ReadGivesBackEveryAttributeOfACompleteWrite)
{
    const auto map = editedCubase();
    restoreFactoryRecord();
    MapRecord::write(map);

    const auto back = MapRecord::read(piano, suExPiMo, {ud[0], ud[1]}, CtMode(CtMode::cubase));
    ASSERT_TRUE(back.isValid());
    EXPECT_EQ(back[Tags::mode].toString(), "Cubase");
    for (int cid = 1; cid <= 7; ++cid)
    {
        const auto before = map.getControlById(cid);
        const auto after = CtMap(back).getControlById(cid);
        for (int i = 0; i < before.getNumProperties(); ++i)
        {
            const auto name = before.getPropertyName(i);
            EXPECT_EQ(after[name].toString(), before[name].toString())
                << "control " << cid << " " << name.toString();
        }
    }
    // The map never set these two, so they come from the factory piano bytes "90 08 08 00 F0":
    // byte 2 (08) reads as transposition 8 and byte 3 (00) reads as curve 0.
    EXPECT_EQ(CtMap(back).getControlById(1)[Tags::tranva].toString(), "8");
    EXPECT_EQ(CtMap(back).getControlById(1)[Tags::cvva].toString(), "0");
}

// Each spoil changes one field of a factory record into a value outside what write can emit, and
// read must then fail.
TEST_F(MapRecordTest, ReadRefusesBytesNoMappingProduces)
{
    struct Spoil
    {
        const char* what;
        std::function<void(PianoRecord&, PedalRecords&, MapRecord::KnobPair&)> apply;
    };
    const Spoil spoils[] = {
        {"keyboard status not a note", [](auto& p, auto&, auto&) { p[0] = 0xB0; }},
        {"octave code 3", [](auto& p, auto&, auto&) { p[1] = 3; }},
        {"transposition code 17", [](auto& p, auto&, auto&) { p[2] = 17; }},
        {"curve 7", [](auto& p, auto&, auto&) { p[3] = 7; }},
        {"pedal type code 5",
         [](auto&, auto& s, auto&)
         {
             // Type and status are changed together (type 5, status 0x50) so that they still
             // agree, and the unknown type code is the only fault.
             s[1][0] = 0x05;
             s[1][1] = 0x50;
         }},
        {"pedal status not its type", [](auto&, auto& s, auto&) { s[2][1] = 0xB0; }},
        {"pedal value 128", [](auto&, auto& s, auto&) { s[3][2] = 0x80; }},
        {"sustain levels 7F 7F", [](auto&, auto& s, auto&) { s[0][3] = 0x7F; }},
        {"knob type 0x1B", [](auto&, auto&, auto& k) { k[1][0] = 0x1B; }},
        {"knob direction 40 40", [](auto&, auto&, auto& k) { k[0][4] = 0x40; }},
    };

    for (const auto& spoil : spoils)
    {
        restoreFactoryRecord();
        auto keys = piano;
        auto pedals = suExPiMo;
        MapRecord::KnobPair knob{ud[0], ud[1]};
        // The unspoiled record must read as valid first, so each later failure is due to its spoil
        // alone.
        ASSERT_TRUE(MapRecord::read(keys, pedals, knob, CtMode(0)).isValid());
        spoil.apply(keys, pedals, knob);
        EXPECT_FALSE(MapRecord::read(keys, pedals, knob, CtMode(0)).isValid()) << spoil.what;
    }
}
