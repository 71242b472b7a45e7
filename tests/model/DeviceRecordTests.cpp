/*
 * Checks the device record arrays: their factory bytes, the nibble and level writers, and the Defa
 * readers. SetUp restores the factory bytes before each test, since the tests write to them.
 */
#include "model/DeviceRecord.h"
#include "tests/support/RecordBytes.h"

#include <gtest/gtest.h>

class DeviceRecordTest : public testing::Test
{
protected:
    void SetUp() override { restoreFactoryRecord(); }
};

// getMsVal gives the third byte of the knob rows, 0x07 and 0x0A.
TEST_F(DeviceRecordTest, FactoryStateAndItsReaders)
{
    EXPECT_EQ(hexOf(piano), "90 08 08 00 F0");
    EXPECT_EQ(hexOf(suExPiMo[0]), "0B B0 40 00 7F F0");
    EXPECT_EQ(hexOf(suExPiMo[2]), "0E E0 01 00 00 00");
    EXPECT_EQ(hexOf(ud[0]), "0B B0 07 40 00");
    EXPECT_EQ(hexOf(ud[1]), "0B B0 0A 40 00");

    for (int mode = 0; mode < 11; ++mode)
        for (int cid = 1; cid <= 7; ++cid)
            EXPECT_EQ(Defa::getChan(mode, cid), 1) << mode << "/" << cid;

    EXPECT_EQ(Defa::getMsgType(0, 1), 9);
    EXPECT_EQ(Defa::getMsgType(0, 4), 14);
    EXPECT_EQ(Defa::getMsgType(0, 6), 11);
    EXPECT_EQ(Defa::getMsVal(6), 7);
    EXPECT_EQ(Defa::getMsVal(7), 10);
    EXPECT_EQ(Defa::getOcValue(0, 1), 8);
    EXPECT_EQ(Defa::getOcValue(0, 2), 0);
}

// Each writer changes only its named half. Channel 16 turns E0 into EF, and type 12 with status C
// on channel 3 gives 0x0C and 0xC2.
TEST_F(DeviceRecordTest, EncodingWritesOnlyTheNamedHalf)
{
    setLowNibble(suExPiMo[2][1], 16 - 1);
    EXPECT_EQ(hexOf(suExPiMo[2]), "0E EF 01 00 00 00");

    // Modulation wheel on channel 3, then program change.
    setLowNibble(suExPiMo[3][1], 3 - 1);
    setLowNibble(suExPiMo[3][0], 12);
    setHighNibble(suExPiMo[3][1], 12);
    EXPECT_EQ(suExPiMo[3][0], 0x0C);
    EXPECT_EQ(suExPiMo[3][1], 0xC2);
}

// Level 1 swaps the two level bytes, 00 7F becoming 7F 00, and level 0 swaps them back. The
// clockwise levels of "07 40 00" become "07 00 40".
TEST_F(DeviceRecordTest, SustainAndClockwiseLevels)
{
    writeSustainLevels(suExPiMo[0], 1);
    EXPECT_EQ(hexOf(suExPiMo[0]), "0B B0 40 7F 00 F0");
    EXPECT_EQ(Defa::getSusValue(0, 2), 0) << "reads the factory template, not the live record";
    writeSustainLevels(suExPiMo[0], 0);
    EXPECT_EQ(hexOf(suExPiMo[0]), "0B B0 40 00 7F F0");

    writeClockwiseLevels(ud[0], 0);
    EXPECT_EQ(hexOf(ud[0]), "0B B0 07 00 40");
}

// 0xB9 puts the knob on channel 10, which mode 0 reads. Mode 5 still answers 1.
TEST_F(DeviceRecordTest, HuiKnobChannelIsAlwaysOne)
{
    ud[0][1] = 0xB9;
    EXPECT_EQ(Defa::getChan(5, 6), 1);
    EXPECT_EQ(Defa::getChan(0, 6), 10);
}

// The factory values are the same in all eleven modes.
TEST_F(DeviceRecordTest, FactoryValuesAreTheControllerNumbersOfTheFactoryRecord)
{
    const int expected[] = {0, 64, 11, 1, 1, 7, 10};
    for (int mode = 0; mode <= 10; ++mode)
        for (int cid = 1; cid <= 7; ++cid)
            EXPECT_EQ(Defa::factoryValue(mode, cid), expected[cid - 1])
                << "mode " << mode << ", control " << cid;
    EXPECT_EQ(Defa::factoryValue(1, 19), 0);
    EXPECT_EQ(Defa::factoryValue(5, 20), 0) << "ids beyond the table read no memory outside it";
}
