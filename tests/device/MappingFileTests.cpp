/*
 * Tests saving the current map as a .tesk XML file and loading such files through
 * orbek().openFile. A loaded map replaces the map of its mode in the modes tree, or is appended
 * when that mode has none. It then becomes current and is written into the record arrays. Files
 * are built from default maps with some attributes changed, and the checks look at the modes tree,
 * the current mode, the product id and the record bytes.
 */
#include "model/DeviceRecord.h"
#include "model/Tags.h"
#include "tests/support/FreshDeviceManager.h"
#include "tests/support/RecordBytes.h"

namespace
{
// A map file text: the default Mackie map of `mode`, with attributes of some controls replaced.
juce::String mapText(const char* mode, std::initializer_list<std::pair<int, juce::NamedValueSet>> edits = {})
{
    // The mode is looked up from its name string, and each edit sets one attribute on the control
    // with the given id.
    const CtMap map{CtMode(juce::String(mode))};
    for (const auto& [cid, values] : edits)
        for (const auto& value : values)
            map.getControlById(cid).setProperty(value.name, value.value, nullptr);
    return map.getState().toXmlString();
}
} // namespace

class MappingFileTest : public FreshDeviceManager
{
protected:
    // The counter gives each call a file name of its own, so several files in one test never
    // overwrite each other.
    juce::File fileWith(const juce::String& text)
    {
        auto file = folder.getChildFile("map" + juce::String(++counter) + ".tesk");
        file.replaceWithText(text);
        return file;
    }
    int counter = 0;
};

TEST_F(MappingFileTest, SaveAndLoadRoundTripOfTheFreshDefaults)
{
    const auto file = folder.getChildFile("fresh.tesk");
    // A deep copy is taken, so the comparison after loading is not made against a tree that the
    // load itself changed.
    const auto before = orbek().getModes().createCopy();
    ASSERT_TRUE(orbek().saveCurrentMapping(file).wasOk());

    const auto text = file.loadFileAsString();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(text.contains("<map mode=\"Nuendo\" name=\"Nuendo (MCP)\">"));
    EXPECT_TRUE(text.contains(
        "<control id=\"2\" kind=\"pedal-and-wheel\" type=\"cc\" chan=\"1\" value=\"64\" sustain=\"0\"/>"));

    // The record is spoiled before loading, so the final byte check shows that the load rewrites
    // the record.
    piano[2] = 13;
    ASSERT_TRUE(orbek().openFile(file).wasOk());
    ASSERT_EQ(orbek().getModes().getNumChildren(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(orbek().getModes().getChild(i).isEquivalentTo(before.getChild(i))) << "map " << i;
    EXPECT_EQ(orbek().getCurrentCtMode().getType(), 0);
    EXPECT_EQ(hexOf(piano), "90 08 08 00 F0")
        << "missing curve and transposition take their factory values, never code 0";
}

TEST_F(MappingFileTest, LoadReplacesTheMapOfItsModeInPlace)
{
    const auto file = fileWith(mapText("Logic", {{3, {{"chan", 7}}}}));
    const auto nuendo = orbek().getModes().getChild(0);

    ASSERT_TRUE(orbek().openFile(file).wasOk());
    const auto modes = orbek().getModes();
    ASSERT_EQ(modes.getNumChildren(), 4);
    EXPECT_EQ(modes.getChild(2)[Tags::mode].toString(), "Logic");
    // Child 2 of the modes is Logic; its first child holds the controls, and child 2 of that is
    // control id 3.
    EXPECT_EQ(modes.getChild(2).getChild(0).getChild(2)[Tags::chan].toString(), "7");
    EXPECT_EQ(modes.getChild(0), nuendo) << "other maps are untouched";
    EXPECT_EQ(orbek().getCurrentCtMode().getType(), 2);
    // Control 3 fills suExPiMo[1]. Its channel 7 gives status 0xB6, a control change with channel
    // 7 in the low nibble as 6.
    EXPECT_EQ(suExPiMo[1][1], 0xB6);
}

TEST_F(MappingFileTest, AMapWhoseModeIsMissingOrUnknownBecomesTheMapOfTheModeItReadsAs)
{
    // Each row gives file text and the mode type expected after loading: an unrecognised mode
    // value, no mode attribute, or a mode with blanks around it.
    const std::tuple<const char*, juce::String, int> rows[] = {
        {"unknown", mapText("Cubase").replace("mode=\"Cubase\"", "mode=\"Reape`\""), 1},
        {"missing", mapText("Cubase").replace("mode=\"Cubase\"", ""), 1},
        {"blanks around", mapText("Logic").replace("mode=\"Logic\"", "mode=\" Logic \""), 2},
    };
    for (const auto& [what, text, mode] : rows)
    {
        ASSERT_TRUE(orbek().openFile(fileWith(text)).wasOk()) << what;
        const auto modes = orbek().getModes();
        EXPECT_EQ(modes.getNumChildren(), 4) << what;
        EXPECT_EQ(modes.getChild(mode)[Tags::mode].toString(), CtMode(mode).getSlug()) << what;
        EXPECT_EQ(orbek().getCurrentCtMode().getType(), mode) << what;
        // Saving needs a current map (see SaveFailures), so success here shows that the loaded map
        // became current.
        EXPECT_TRUE(orbek().saveCurrentMapping(folder.getChildFile("saved.tesk")).wasOk())
            << what << ": the loaded map is the current one";
    }
}

TEST_F(MappingFileTest, LoadOfAModeWithoutMapAppendsIt)
{
    // Reaper is not among the four default maps, so its map is appended as the fifth child, and
    // mode type 7 becomes current.
    ASSERT_TRUE(orbek().openFile(fileWith(mapText("Reaper"))).wasOk());
    EXPECT_EQ(orbek().getModes().getNumChildren(), 5);
    EXPECT_EQ(orbek().getModes().getChild(4)[Tags::mode].toString(), "Reaper");
    EXPECT_EQ(orbek().getCurrentCtMode().getType(), 7);
    EXPECT_EQ(orbek().getPID(), vorla::PID_DRAVIN_3_QUIB)
        << "a map file holds no product id: the one in use stays";

    // A restart followed by restoreSettings shows that the appended map was written to the
    // settings.
    restartDeviceManager();
    orbek().restoreSettings();
    EXPECT_EQ(orbek().getModes().getChild(4)[Tags::mode].toString(), "Reaper") << "saved with the settings";
}

TEST_F(MappingFileTest, LoadWritesTheRecordFromTheFile)
{
    orbek().setPID(vorla::PID_DRAVIN_6_QUIB);
    // Worked example from the expected bytes: control 1 on channel 16 gives status 0x9F, and
    // octave 9, transposition 6 and curve 4 become 09 06 04. Control 3's program value 21 is 0x15.
    // Control 6's note value 99 is 0x63 with status 0x94 for channel 5.
    const auto file =
        fileWith(mapText("Cubase", {{1, {{"chan", 16}, {"octave", 9}, {"transposition", 6}, {"curve", 4}}},
                                    {3, {{"type", "program"}, {"chan", 3}, {"value", 21}}},
                                    {6, {{"chan", 5}, {"type", "note"}, {"value", 99}}}}));
    ASSERT_TRUE(orbek().openFile(file).wasOk());

    EXPECT_EQ(orbek().getPID(), 144);
    EXPECT_EQ(hexOf(piano), "9F 09 06 04 F0");
    EXPECT_EQ(hexOf(suExPiMo[1]), "0C C2 15 00 7F F0");
    EXPECT_EQ(hexOf(ud[0]), "09 94 63 40 00") << "every attribute of the file, the knob's type too";
}

TEST_F(MappingFileTest, MissingChannelAndValueTakeTheirFactoryValues)
{
    // Control 4 fills suExPiMo[2]. Its channel and value are removed and its bytes are spoiled, so
    // the E0 00 that follows can only come from the factory values channel 1 and value 0.
    const auto xml = juce::parseXML(mapText("Cubase"));
    auto* pitchWheel = xml->getChildByName("controls")->getChildByAttribute("id", "4");
    pitchWheel->removeAttribute("chan");
    pitchWheel->removeAttribute("value");
    suExPiMo[2][1] = 0xEA;
    suExPiMo[2][2] = 0x33;
    ASSERT_TRUE(orbek().openFile(fileWith(xml->toString())).wasOk());
    EXPECT_EQ(hexOf(suExPiMo[2]), "0E E0 00 00 00 00");
}

TEST_F(MappingFileTest, SaveFailures)
{
    // Settings whose current mode has no map.
    orbek().getModes().setProperty("current", "Reason", nullptr);
    EXPECT_EQ(orbek().saveCurrentMapping(folder.getChildFile("x.tesk")).getErrorMessage(),
              "Could not save current mapping to disk");

    orbek().setCtMode(CtMode(0));
    // A plain file stands where the parent folder should be, so the write itself fails.
    const auto blocked = folder.getChildFile("not-a-folder");
    blocked.replaceWithText("file");
    EXPECT_EQ(orbek().saveCurrentMapping(blocked.getChildFile("x.tesk")).getErrorMessage(),
              "Failed to write mapping file");
}
