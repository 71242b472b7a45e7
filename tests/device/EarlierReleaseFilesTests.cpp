// Files an earlier release wrote, which its parser (JUCE's own) read, load as they did then:
// through "Load File" (the device manager's openFile) and at start-up from the settings. The
// fixtures were written by that release's save, JUCE's XML writer (see fixtures/README.md).
#include "model/DeviceRecord.h"
#include "model/Tags.h"
#include "tests/support/FreshDeviceManager.h"
#include "tests/support/LogLines.h"
#include "tests/support/RecordBytes.h"

namespace
{
const juce::File fixtures{TESK_TEST_FIXTURES};

juce::String controlCharacterName()
{
    return "Cubase" + juce::String::charToString(1);
}
} // namespace

class EarlierReleaseFiles : public FreshDeviceManager
{
protected:
    juce::ValueTree cubaseMap() { return orbek().getModes().getChildWithProperty(Tags::mode, "Cubase"); }
};

TEST_F(EarlierReleaseFiles, aMapFileLoadsWithWhatJucesParserAcceptedAroundIt)
{
    const auto saved = fixtures.getChildFile("earlier-release/cubase-control-character.tesk");
    juce::MemoryBlock bytes;
    ASSERT_TRUE(saved.loadFileAsData(bytes));
    ASSERT_TRUE(bytes.toString().contains("name=\"Cubase&#1;\""))
        << "the fixture is the file the issue names";

    const std::pair<const char*, juce::String> around[] = {
        {"as saved", ""},
        {"a line break before the declaration", "\n"},
        {"Windows line ends before it", "\r\n\r\n"},
        {"a byte-order mark and white space before it", juce::String::fromUTF8("\xef\xbb\xbf  \t\n")},
    };
    const std::pair<const char*, juce::String> after[] = {
        {"nothing after", ""},
        {"a line after the document element", "\nsaved by hand\n"},
        {"markup after it", "<extra/><!-- note -->&bogus; <"},
    };
    for (const auto& [beforeWhat, before] : around)
        for (const auto& [afterWhat, trailer] : after)
        {
            SCOPED_TRACE(juce::String(beforeWhat) + ", " + afterWhat);
            const auto file = folder.getChildFile("loaded.tesk");
            juce::MemoryOutputStream text;
            text << before;
            text.write(bytes.getData(), bytes.getSize());
            text << trailer;
            ASSERT_TRUE(file.replaceWithData(text.getData(), text.getDataSize()));

            ASSERT_TRUE(orbek().openFile(file).wasOk());
            EXPECT_EQ(cubaseMap()[Tags::name].toString(), controlCharacterName());
            EXPECT_EQ(orbek().getCurrentCtMode().getSlug(), "Cubase");

            // Saved again by this release, it loads again.
            const auto again = folder.getChildFile("again.tesk");
            ASSERT_TRUE(orbek().saveCurrentMapping(again).wasOk());
            const auto loaded = cubaseMap().createCopy();
            ASSERT_TRUE(orbek().openFile(again).wasOk());
            EXPECT_TRUE(cubaseMap().isEquivalentTo(loaded));
        }
}

TEST_F(EarlierReleaseFiles, settingsWhoseMapsHoldAControlCharacterAreRestoredWhole)
{
    restartDeviceManager();
    const auto settings = settingsFile();
    ASSERT_TRUE(settings.getParentDirectory().createDirectory());
    ASSERT_TRUE(fixtures.getChildFile("earlier-release/Mirn.conf").copyFileTo(settings));

    LogLines log;
    orbek().restoreSettings();

    EXPECT_EQ(cubaseMap()[Tags::name].toString(), controlCharacterName()) << orbek().getModes().toXmlString();
    EXPECT_EQ(orbek().getCurrentCtMode().getSlug(), "Cubase");
    EXPECT_EQ(CtMap(cubaseMap()).getControlById(1)[Tags::chan].toString(), "9") << "the edit saved with it";
    EXPECT_EQ(static_cast<int>(orbek().getPID()), 144);
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.joinIntoString("\n");
    EXPECT_EQ(settings.getParentDirectory().getNumberOfChildFiles(juce::File::findFiles), 1)
        << "no copy kept aside, none set aside as unreadable";
}

// That release's maps carry 0 as the value of the pedals and wheels and 5 and 6 for the knob, while
// after each start it showed and sent the factory numbers: its settings come back as shown and sent.
TEST_F(EarlierReleaseFiles, settingsTakeTheFactoryNumbersForTheOldDefaultValuesOnce)
{
    restartDeviceManager();
    const auto settings = settingsFile();
    ASSERT_TRUE(settings.getParentDirectory().createDirectory());
    ASSERT_TRUE(fixtures.getChildFile("earlier-release/Mirn.conf").copyFileTo(settings));

    orbek().restoreSettings();
    const auto values = [this](const juce::String& slug)
    {
        const CtMap map(orbek().getModes().getChildWithProperty(Tags::mode, slug));
        juce::StringArray numbers;
        for (int cid = 2; cid <= 7; ++cid)
            numbers.add(map.getControlById(cid)[Tags::value].toString());
        return numbers.joinIntoString(" ");
    };
    for (const auto* slug : {"Nuendo", "Cubase", "Logic", "Samplitude"})
        EXPECT_EQ(values(slug), "64 11 1 1 7 10") << slug;
    EXPECT_EQ(hexOf(piano), "98 08 08 00 F0") << "the keyboard channel the user set, with the factory rest";
    EXPECT_EQ(hexOf(suExPiMo[3]), hexOf(suExPiMo0[3]));
    EXPECT_EQ(hexOf(ud[1]), hexOf(cb0[1]));

    // Saved by this release, a value 0 the user chose afterwards is theirs and stays.
    CtMap(orbek().getCurrentMap()).getControlById(5).setProperty(Tags::value, 0, nullptr);
    restartDeviceManager();
    orbek().restoreSettings();
    EXPECT_EQ(values("Cubase"), "64 11 1 0 7 10");
    EXPECT_EQ(hexOf(suExPiMo[3]), "0B B0 00 00 00 00");
}

TEST_F(EarlierReleaseFiles, aMapFileSaysWhatItSays)
{
    ASSERT_TRUE(
        orbek().openFile(fixtures.getChildFile("earlier-release/cubase-control-character.tesk")).wasOk());
    EXPECT_EQ(cubaseMap().getChildWithName(Tags::controls).getChild(4)[Tags::value].toString(), "0");
    EXPECT_EQ(hexOf(suExPiMo[3]), "0B B0 00 00 00 00") << "value 0 in a file is controller 0";
    EXPECT_EQ(hexOf(ud[0]), "0B B0 05 40 00");
}
