#include "device/SettingsWritable.h"
#include "tests/support/FreshDeviceManager.h"

// Faults around the settings folder. Expected outcome in every case: the defaults at start-up, no
// crash at shut-down, whatever stands at the settings path left as it was, and canSaveSettings()
// false so that the program tells the user at start-up instead of losing the run's changes.
using SettingsWritableTest = FreshDeviceManager;

TEST_F(SettingsWritableTest, AWritableFolderLeavesNoProbeBehind)
{
    EXPECT_TRUE(orbek().canSaveSettings());
    EXPECT_EQ(orbek().getSettingsFile(), settingsFile());

    juce::StringArray names;
    for (const auto& f :
         settingsFile().getParentDirectory().findChildFiles(juce::File::findFilesAndDirectories, false))
        names.add(f.getFileName());
    EXPECT_EQ(names.joinIntoString(","), "Mirn.conf");
}

TEST_F(SettingsWritableTest, ASettingsFileThatIsAFolderIsNeitherReadNorWrittenAndTheUserIsTold)
{
    restartDeviceManager();
    const auto inside = settingsFile().getChildFile("kept.txt");
    ASSERT_TRUE(settingsFile().createDirectory());
    ASSERT_TRUE(inside.replaceWithText("mine"));

    orbek().restoreSettings();
    EXPECT_EQ(orbek().getModes().getNumChildren(), 4);
    EXPECT_EQ(orbek().getModes()["current"].toString(), "Nuendo");
    EXPECT_FALSE(orbek().canSaveSettings());

    orbek().setCtMode(CtMode(2));
    restartDeviceManager();
    EXPECT_TRUE(settingsFile().isDirectory());
    EXPECT_EQ(inside.loadFileAsString(), "mine");
}

TEST_F(SettingsWritableTest, ASettingsFolderThatIsAFileIsLeftAsItIsAndTheUserIsTold)
{
    restartDeviceManager();
    const auto folderAsFile = settingsFile().getParentDirectory();
    folderAsFile.deleteRecursively();
    ASSERT_TRUE(folderAsFile.getParentDirectory().createDirectory());
    ASSERT_TRUE(folderAsFile.replaceWithText("not a folder"));

    orbek().restoreSettings();
    EXPECT_EQ(orbek().getModes().getNumChildren(), 4);
    EXPECT_FALSE(orbek().canSaveSettings());

    restartDeviceManager();
    EXPECT_EQ(folderAsFile.loadFileAsString(), "not a folder");
}

TEST(SettingsWritable, NoFileAtAllCannotBeWritten)
{
    EXPECT_FALSE(canWriteSettingsFile(juce::File()));
}
