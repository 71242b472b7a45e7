/*
 * Checks, through the FreshDeviceManager fixture, that settings are written only when the device
 * manager is restarted, in the "CPRP" compressed form. It also checks that restoreSettings brings
 * back modes, maps, the current mode and the product ID. Each test changes state through orbek(),
 * restarts, restores and compares. Where a test writes its own file, the restart comes first so
 * that the shut-down write does not replace it.
 */
#include "model/DeviceRecord.h"
#include "model/Tags.h"
#include "tests/support/FreshDeviceManager.h"
#include "tests/support/RecordBytes.h"
#include "tests/support/SettingsFiles.h"

using SettingsTest = FreshDeviceManager;

TEST_F(SettingsTest, WrittenOnceAtDeletionInTheCompressedBinaryFormat)
{
    orbek().restoreSettings();
    orbek().setPID(vorla::PID_DRAVIN_4_QUIB);
    orbek().setCtMode(CtMode(1));
    EXPECT_TRUE(readSettingsModes().isEmpty()) << "nothing of the run is written while the program runs";
    // Mode 0 is set back before the restart; the checks below expect the current mode to be
    // written as Nuendo.
    orbek().setCtMode(CtMode(0));

    restartDeviceManager();
    ASSERT_TRUE(settingsFile().existsAsFile());

    juce::MemoryBlock bytes;
    settingsFile().loadFileAsData(bytes);
    EXPECT_TRUE(bytes.toString().startsWith("CPRP"));

    const auto xml = juce::parseXML(readSettingsModes());
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "modes");
    EXPECT_EQ(xml->getStringAttribute("current"), "Nuendo");
    EXPECT_EQ(xml->getIntAttribute("pid"), 142);
    EXPECT_EQ(xml->getNumChildElements(), 4);
    // The first element three levels into the first map, serialised on one line without a header,
    // as the control is stored.
    EXPECT_EQ(xml->getChildElement(0)->getChildElement(0)->getChildElement(0)->toString(
                  juce::XmlElement::TextFormat().singleLine().withoutHeader()),
              "<control id=\"1\" kind=\"piano\" type=\"note\" chan=\"1\" value=\"0\" octave=\"8\"/>");
}

TEST_F(SettingsTest, RestartKeepsMapsModeAndProductAndTheRecordFollowsTheCurrentMap)
{
    orbek().setCtMode(CtMode(2));
    orbek().getCurrentMap().getControlById(1).setProperty(Tags::tranva, 11, nullptr);
    orbek().getCurrentMap().getControlById(4).setProperty(Tags::chan, 12, nullptr);
    orbek().setPID(vorla::PID_DRAVIN_8_QUIB);

    restartDeviceManager();
    orbek().restoreSettings();

    EXPECT_EQ(orbek().getCurrentCtMode().getType(), 2);
    EXPECT_EQ(orbek().getPID(), 145);
    EXPECT_EQ(orbek().getModes().getNumChildren(), 4);
    EXPECT_EQ(static_cast<int>(orbek().getCurrentMap().getControlById(1)[Tags::tranva]), 11);
    EXPECT_EQ(static_cast<int>(orbek().getCurrentMap().getControlById(4)[Tags::chan]), 12);
    // Checked after restore, so the record bytes come from the restored map, not from a fresh one.
    EXPECT_EQ(hexOf(piano), "90 08 0B 00 F0") << "the record is that of the restored current map";
    EXPECT_EQ(hexOf(suExPiMo[2]), "0E EB 01 00 00 00");
}

TEST_F(SettingsTest, RunWithoutProductIdIsFollowedByProductIdZero)
{
    orbek().setCtMode(CtMode(3));
    restartDeviceManager();
    orbek().restoreSettings();
    // No setPID was called in this run, so the restored product ID is 0.
    EXPECT_EQ(orbek().getPID(), 0);
}

TEST_F(SettingsTest, FileWrittenByJuceIsRestored)
{
    const CtMap reaper(CtMode(7));
    juce::ValueTree modes("modes");
    modes.setProperty("current", "Reaper", nullptr);
    modes.setProperty(Tags::pid, 144, nullptr);
    modes.appendChild(reaper.getState(), nullptr);
    writeSettingsFile(modes.toXmlString());

    orbek().restoreSettings();
    // The file holds the one map from CtMode(7), so one mode is restored and it becomes current
    // with type 7.
    EXPECT_EQ(orbek().getModes().getNumChildren(), 1);
    EXPECT_EQ(orbek().getCurrentCtMode().getType(), 7);
    EXPECT_EQ(orbek().getPID(), 144);
}

TEST_F(SettingsTest, CurrentModeWithoutMapOrUnknown)
{
    const std::pair<const char*, int> rows[] = {{"Reaper", 1}, {"NoSuchMode", 1}};
    for (const auto& [current, expectedMode] : rows)
    {
        juce::ValueTree modes("modes");
        modes.setProperty("current", current, nullptr);
        modes.appendChild(CtMap(CtMode(0)).getState(), nullptr);

        // Restart before writing: the restart writes the settings at shut-down, which would
        // replace a file written first.
        restartDeviceManager();
        writeSettingsFile(modes.toXmlString());
        orbek().restoreSettings();
        EXPECT_EQ(orbek().getCurrentCtMode().getType(), expectedMode) << current;
    }
    // After both rows, the current name is Cubase and the current map has no valid state.
    EXPECT_EQ(orbek().getModes()["current"].toString(), "Cubase");
    EXPECT_TRUE(orbek().getCurrentMap().getState().isValid() == false);
}
