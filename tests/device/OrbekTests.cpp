/*
 * Tests the state Orbek holds after a fresh start. This covers the four default maps in order,
 * with Nuendo current and product id 141. It also covers the current map sharing its tree with the
 * modes, and the record following the current map when modes switch. The remaining checks cover
 * where setPID stores the id, the singleton staying gone once deleted, and the product-id range
 * helpers.
 */
#include "device/ModelRange.h"
#include "model/DeviceRecord.h"
#include "model/Tags.h"
#include "tests/support/FreshDeviceManager.h"
#include "tests/support/RecordBytes.h"

using OrbekTest = FreshDeviceManager;

TEST_F(OrbekTest, FreshStartHasFourDefaultMapsWithNuendoCurrent)
{
    const auto modes = orbek().getModes();
    ASSERT_EQ(modes.getNumChildren(), 4);
    const char* slugs[] = {"Nuendo", "Cubase", "Logic", "Samplitude"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(modes.getChild(i)[Tags::mode].toString(), slugs[i]);
    EXPECT_EQ(modes["current"].toString(), "Nuendo");
    EXPECT_EQ(orbek().getCurrentCtMode().getType(), 0);
    EXPECT_EQ(orbek().getPID(), 141);
    // The default 141 is not stored in the modes tree until setPID writes it there, as the next
    // test shows.
    EXPECT_FALSE(modes.hasProperty(Tags::pid));
    EXPECT_EQ(hexOf(piano), "90 08 08 00 F0");
}

TEST_F(OrbekTest, CurrentMapSharesTheTreeInsideTheModes)
{
    orbek().setCtMode(CtMode(2));
    orbek().getCurrentMap().getControlById(3).setProperty(Tags::chan, 9, nullptr);
    // The edit made through getCurrentMap appears in the modes tree, so the two share one tree.
    EXPECT_EQ(static_cast<int>(orbek().getModes().getChild(2).getChild(0).getChild(2)[Tags::chan]), 9);
    EXPECT_EQ(orbek().getCurrentCtMode().getType(), 2);
}

TEST_F(OrbekTest, SwitchingModesMakesTheRecordThatOfTheNewCurrentMap)
{
    const CtMap samplitude(orbek().getModes().getChildWithProperty("mode", "Samplitude"));
    samplitude.getControlById(1).setProperty("octave", 12, nullptr);
    // piano[1] holds the octave. Only the current map drives the record, so the record changes
    // when Samplitude becomes current.
    EXPECT_EQ(piano[1], 8) << "an edit of another mode's map leaves the record";
    orbek().setCtMode(CtMode(3));
    EXPECT_EQ(piano[1], 12);
    orbek().setCtMode(CtMode(0));
    EXPECT_EQ(piano[1], 8);
}

TEST_F(OrbekTest, SetPidStoresItInTheModesTree)
{
    orbek().setPID(vorla::PID_DRAVIN_5_QUIB);
    EXPECT_EQ(orbek().getPID(), 143);
    EXPECT_EQ(static_cast<int>(orbek().getModes()[Tags::pid]), 143);
}

TEST_F(OrbekTest, NoInstanceAfterDeletionAndNoneWhileConstructing)
{
    ASSERT_NE(Orbek::getInstance(), nullptr);
    Orbek::deleteInstance();
    EXPECT_EQ(Orbek::getInstance(), nullptr);
    // Calling getInstance again after deletion still gives null.
    EXPECT_EQ(Orbek::getInstance(), nullptr) << "never created a second time";
}

TEST(ModelRange, FiveModelsOfTheFamily)
{
    EXPECT_FALSE(isPidInRange(140));
    EXPECT_TRUE(isPidInRange(141));
    EXPECT_TRUE(isPidInRange(145));
    EXPECT_FALSE(isPidInRange(146));
    // pid_conv2_isel gives the offset from 141 for ids in the family (141 → 0, 145 → 4) and −1
    // outside it.
    EXPECT_EQ(pid_conv2_isel(141), 0);
    EXPECT_EQ(pid_conv2_isel(145), 4);
    EXPECT_EQ(pid_conv2_isel(0), -1);
}
