// A settings file that is valid only in parts: every valid map, the mode and the product id are
// kept, an invalid map gives way to its mode's factory map, and the file as it was is kept beside
// it before anything is written over it.
#include "model/Tags.h"
#include "tests/support/FreshDeviceManager.h"
#include "tests/support/LogLines.h"
#include "tests/support/SettingsFiles.h"

#include <cstring>

namespace
{
// Four complete maps with the keyboard on channels 3, 5, 7 and 9, Cubase current, product id 145.
juce::ValueTree fourEditedMaps()
{
    juce::ValueTree modes(Tags::modes);
    modes.setProperty("current", "Cubase", nullptr);
    modes.setProperty(Tags::pid, 145, nullptr);
    for (int mode = 0; mode < 4; ++mode)
    {
        const CtMap map{CtMode(mode)};
        map.getControlById(1).setProperty(Tags::chan, 3 + 2 * mode, nullptr);
        modes.appendChild(map.getState(), nullptr);
    }
    return modes;
}

juce::MemoryBlock bytesOf(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes;
}

int keyboardChannel(const juce::ValueTree& modes, const juce::String& mode)
{
    return CtMap(modes.getChildWithProperty(Tags::mode, mode)).getControlById(1)[Tags::chan];
}
} // namespace

class PartlyValidSettings : public FreshDeviceManager
{
protected:
    void SetUp() override
    {
        FreshDeviceManager::SetUp();
        restartDeviceManager();
    }

    // The files beside the settings file, apart from the settings file itself.
    juce::Array<juce::File> filesBeside() const
    {
        auto files = settingsFile().getParentDirectory().findChildFiles(juce::File::findFiles, false);
        files.removeFirstMatchingValue(settingsFile());
        return files;
    }

    // Writes the settings with the sustain pedal of the Logic map on channel 17.
    juce::MemoryBlock writeWithLogicPedalOnChannel17()
    {
        const auto modes = fourEditedMaps();
        CtMap(modes.getChildWithProperty(Tags::mode, "Logic"))
            .getControlById(2)
            .setProperty(Tags::chan, 17, nullptr);
        writeSettingsFile(modes.toXmlString());
        return bytesOf(settingsFile());
    }
};

TEST_F(PartlyValidSettings, validMapsModeAndProductIdAreKeptAndTheBadMapIsReplaced)
{
    writeWithLogicPedalOnChannel17();
    LogLines log;
    orbek().restoreSettings();

    const auto modes = orbek().getModes();
    ASSERT_EQ(modes.getNumChildren(), 4);
    for (int mode = 0; mode < 4; ++mode)
        EXPECT_EQ(modes.getChild(mode)[Tags::mode].toString(), CtMode(mode).getSlug()) << "in their order";
    EXPECT_EQ(keyboardChannel(modes, "Nuendo"), 3);
    EXPECT_EQ(keyboardChannel(modes, "Cubase"), 5);
    EXPECT_EQ(keyboardChannel(modes, "Samplitude"), 9);
    EXPECT_TRUE(modes.getChildWithProperty(Tags::mode, "Logic").isEquivalentTo(CtMap(CtMode(2)).getState()))
        << "the factory map of Logic";
    EXPECT_EQ(orbek().getCurrentCtMode().getType(), CtMode::cubase);
    EXPECT_EQ(orbek().getPID(), 145);

    EXPECT_TRUE(log.lines.joinIntoString("\n").contains("Logic")) << log.lines.joinIntoString("\n");
}

TEST_F(PartlyValidSettings, theFileIsKeptBesideItBeforeItIsWrittenOver)
{
    const auto original = writeWithLogicPedalOnChannel17();
    orbek().restoreSettings();
    restartDeviceManager();

    const auto kept = filesBeside();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(bytesOf(kept[0]), original);

    const auto saved = juce::parseXML(readSettingsModes());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->getNumChildElements(), 4);
    EXPECT_EQ(saved->getStringAttribute("current"), "Cubase");
    EXPECT_EQ(saved->getIntAttribute("pid"), 145);

    // What was saved is whole: the next start keeps no further copy.
    orbek().restoreSettings();
    restartDeviceManager();
    EXPECT_EQ(filesBeside().size(), 1);
}

TEST_F(PartlyValidSettings, anEarlierKeptCopyIsNeverWrittenOver)
{
    const auto first = writeWithLogicPedalOnChannel17();
    orbek().restoreSettings();
    restartDeviceManager();

    const auto modes = fourEditedMaps();
    CtMap(modes.getChild(0)).getControlById(1).setProperty(Tags::chan, 0, nullptr);
    writeSettingsFile(modes.toXmlString());
    const auto second = bytesOf(settingsFile());
    orbek().restoreSettings();
    restartDeviceManager();

    const auto kept = filesBeside();
    ASSERT_EQ(kept.size(), 2);
    EXPECT_TRUE((bytesOf(kept[0]) == first && bytesOf(kept[1]) == second) ||
                (bytesOf(kept[0]) == second && bytesOf(kept[1]) == first));
}

TEST_F(PartlyValidSettings, aWholeFileIsNotCopied)
{
    writeSettingsFile(fourEditedMaps().toXmlString());
    orbek().restoreSettings();
    restartDeviceManager();
    EXPECT_TRUE(filesBeside().isEmpty());
}

TEST_F(PartlyValidSettings, anEntryThatIsNotTextIsDroppedSoTheMapsSurviveTheNextSave)
{
    // A plain binary properties file: a damaged entry whose key and value are no UTF-8, then the maps.
    juce::MemoryOutputStream file;
    file.writeInt(static_cast<int>(juce::ByteOrder::makeInt('P', 'R', 'O', 'P')));
    file.writeInt(2);
    for (const char* text : {"\xff\x36mod", "\xf0"})
        file.write(text, std::strlen(text) + 1);
    file.writeString("modes");
    file.writeString(fourEditedMaps().toXmlString());
    settingsFile().getParentDirectory().createDirectory();
    settingsFile().replaceWithData(file.getData(), file.getDataSize());

    for (const char* start : {"first start", "next start"})
    {
        orbek().restoreSettings();
        EXPECT_EQ(keyboardChannel(orbek().getModes(), "Samplitude"), 9) << start;
        EXPECT_EQ(orbek().getCurrentCtMode().getType(), CtMode::cubase) << start;
        restartDeviceManager();
    }
    EXPECT_EQ(filesBeside().size(), 1) << "the file as it was is kept";
}
