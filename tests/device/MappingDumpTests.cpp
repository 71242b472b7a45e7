/*
 * Tests the dump protocol sent to a device. Messages builds a 9-byte start message carrying the
 * product id and mode, and a fixed end message. MappingDump sends each record byte as a data
 * message split into two nibbles. The whole send runs through orbek().sendCurrentMapping into a
 * VirtualDevice, whose controller collects each dump with the decoded records, product id, mode
 * index, fault flags and the shortest gap between messages. Other tests check the error text of
 * failed sends, the mode index sent and the pacing between data messages.
 */
#include "device/MappingDump.h"
#include "device/Messages.h"
#include "model/CtMap.h"
#include "model/DeviceRecord.h"
#include "model/Tags.h"
#include "tests/support/FreshDeviceManager.h"
#include "tests/support/RecordBytes.h"
#include "tests/support/VirtualDevice.h"

TEST(Messages, StartMessageCarriesProductAndMode)
{
    struct Row
    {
        int pid, mode;
        const char* bytes;
    };
    // Worked example: pid 141 = 1·128 + 13, sent as the 7-bit pair 01 0D with the high part first,
    // and 16383 gives 7F 7F. The mode byte is the mode plus one, so mode 10 is sent as 0B.
    const Row rows[] = {{141, 0, "F0 1D 03 01 0D 00 01 7F F7"},   {145, 0, "F0 1D 03 01 11 00 01 7F F7"},
                        {143, 10, "F0 1D 03 01 0F 00 0B 7F F7"},  {141, 5, "F0 1D 03 01 0D 00 06 7F F7"},
                        {16383, 1, "F0 1D 03 7F 7F 00 02 7F F7"}, {0, 1, "F0 1D 03 00 00 00 02 7F F7"}};
    for (const auto& row : rows)
        EXPECT_EQ(hexOf(Messages::makeStart(row.pid, row.mode)), row.bytes) << row.pid << "/" << row.mode;
    EXPECT_EQ(Messages::startSize(), 9);
    EXPECT_EQ(hexOf(Messages::makeEnd()), "9E 7F 7F");
}

// For ids that do not fit 14 bits, the message must still be 9 bytes, and every byte between F0
// and F7 must stay at or below 0x7F.
TEST(Messages, ProductIdsOutsideFourteenBitsNeverBreakTheFrame)
{
    for (const int pid : {16384, 20000, 2000000, -1, -16384})
    {
        const auto start = Messages::makeStart(pid, 0);
        ASSERT_EQ(start.getRawDataSize(), 9);
        for (int i = 1; i < 8; ++i)
            EXPECT_LE(start.getRawData()[i], 0x7F) << "pid " << pid << " offset " << i;
    }
}

TEST(MappingDumpBytes, DataMessageSplitsTheByteIntoNibbles)
{
    // 0xEF is sent as 0E then 0F: the high nibble goes first, each in its own byte after the 9F
    // status.
    EXPECT_EQ(hexOf(MappingDump::makeData(0xEF)), "9F 0E 0F");
    EXPECT_EQ(hexOf(MappingDump::makeData(0x00)), "9F 00 00");
}

using MappingDumpTest = FreshDeviceManager;

TEST_F(MappingDumpTest, FactoryDumpMatchesTheWorkedExampleByteForByte)
{
    VirtualDevice device;
    orbek().setCurrentOutputDevice("Dravin 5 Quib");
    ASSERT_TRUE(orbek().sendCurrentMapping().wasOk());
    ASSERT_TRUE(device.controller.waitForDumps(1, 5000));

    const auto dump = device.controller.getDumps().front();
    // 39 messages: one start message, 37 data messages carrying one record byte each, and one end
    // message.
    ASSERT_EQ(dump.messages.size(), 39u);
    EXPECT_EQ(hexOf(dump.messages.front()), "F0 1D 03 01 0D 00 01 7F F7");
    EXPECT_EQ(hexOf(dump.messages.back()), "9E 7F 7F");

    juce::StringArray data;
    // Indices 1 to 37 skip the start and end messages, so data[i] is record byte i.
    for (size_t i = 1; i < 38; ++i)
        data.add(hexOf(dump.messages[i]));
    // Joined in pairs, these rebuild piano "90 08 08 00 F0" from the first five messages and
    // suExPiMo[0] "0B B0 40 00 7F F0" from the next six. For example, "9F 07 0F" gives 0x7F.
    const juce::StringArray firstEleven{"9F 09 00", "9F 00 08", "9F 00 08", "9F 00 00",
                                        "9F 0F 00", "9F 00 0B", "9F 0B 00", "9F 04 00",
                                        "9F 00 00", "9F 07 0F", "9F 0F 00"};
    // Data messages 32 to 36 are the last record, ud[1]: 0B B0 0A 40 00.
    const juce::StringArray lastFive{"9F 00 0B", "9F 0B 00", "9F 00 0A", "9F 04 00", "9F 00 00"};
    for (int i = 0; i < firstEleven.size(); ++i)
        EXPECT_EQ(data[i], firstEleven[i]) << "data message " << i;
    for (int i = 0; i < lastFive.size(); ++i)
        EXPECT_EQ(data[32 + i], lastFive[i]) << "data message " << 32 + i;

    EXPECT_TRUE(dump.isClean());
    EXPECT_EQ(dump.productId, 141);
    EXPECT_EQ(dump.modeIndex, 1);
    EXPECT_EQ(hexOf(dump.piano), "90 08 08 00 F0");
    EXPECT_EQ(hexOf(dump.suExPiMo[0]), "0B B0 40 00 7F F0");
    EXPECT_EQ(hexOf(dump.suExPiMo[1]), "0B B0 0B 00 7F F0");
    EXPECT_EQ(hexOf(dump.suExPiMo[2]), "0E E0 01 00 00 00") << "byte 5 of a wheel record is never sent";
    EXPECT_EQ(hexOf(dump.ud[1]), "0B B0 0A 40 00");
}

// The record bytes are edited directly after the mode is set, so the dump has to carry the record
// as it stands and not rebuild it from the map. Setting the low nibble of suExPiMo[3][0] to 12 and
// its high nibble of byte 1 to 12 gives "0C C2" with channel 3.
TEST_F(MappingDumpTest, EditedRecordArrivesAsSent)
{
    VirtualDevice device;
    orbek().setPID(vorla::PID_DRAVIN_8_QUIB);
    orbek().setCtMode(CtMode(2));

    setLowNibble(suExPiMo[2][1], 16 - 1); // pitch wheel on channel 16
    setLowNibble(suExPiMo[3][1], 3 - 1);  // modulation wheel: program change on channel 3
    setLowNibble(suExPiMo[3][0], 12);
    setHighNibble(suExPiMo[3][1], 12);
    writeSustainLevels(suExPiMo[0], 1);

    orbek().setCurrentOutputDevice("Dravin 5 Quib");
    ASSERT_TRUE(orbek().sendCurrentMapping().wasOk());
    ASSERT_TRUE(device.controller.waitForDumps(1, 5000));

    const auto dump = device.controller.getDumps().front();
    EXPECT_TRUE(dump.isClean());
    EXPECT_EQ(dump.productId, 145);
    // Mode 2 is sent as index 3, the mode plus one.
    EXPECT_EQ(dump.modeIndex, 3);
    EXPECT_EQ(hexOf(dump.suExPiMo[2]), "0E EF 01 00 00 00");
    EXPECT_EQ(hexOf(dump.suExPiMo[3]), "0C C2 01 00 00 00");
    EXPECT_EQ(hexOf(dump.suExPiMo[0]), "0B B0 40 7F 00 F0");
    EXPECT_EQ(hexOf(dump.piano), hexOf(piano));
    EXPECT_EQ(hexOf(dump.ud[0]), hexOf(ud[0]));
}

TEST_F(MappingDumpTest, SendFailuresNameTheDevice)
{
    VirtualDevice device;
    device.ports.addOutput("Busy Quib", [](const juce::MidiMessage&) {});
    device.ports.setOutputRefusesToOpen("Busy Quib", true);

    // Names are matched exactly: the lower-case "dravin 5 quib" does not match the virtual "Dravin
    // 5 Quib" and fails as an unknown device.
    const std::pair<const char*, const char*> rows[] = {
        {"", "No device selected"},
        {"dravin 5 quib", "dravin 5 quib: device does not exist"},
        {"Unplugged", "Unplugged: device does not exist"},
        {"Busy Quib", "Busy Quib: could not open device"},
    };
    for (const auto& [name, message] : rows)
    {
        orbek().setCurrentOutputDevice(name);
        const auto result = orbek().sendCurrentMapping();
        EXPECT_TRUE(result.failed()) << name;
        EXPECT_EQ(result.getErrorMessage(), message);
    }
    EXPECT_TRUE(device.controller.getDumps().empty()) << "no failure sends anything";
}

// The current mode names a mode with no map, yet getCurrentCtMode reports type 1, and the dump
// goes out with index 2.
TEST_F(MappingDumpTest, ModeWithoutMapStillSendsWithCubaseIndex)
{
    VirtualDevice device;
    // Settings whose current mode has no map.
    orbek().getModes().setProperty("current", "Reaper", nullptr);
    EXPECT_FALSE(orbek().getCurrentMap().getState().isValid());
    EXPECT_EQ(orbek().getModes()["current"].toString(), "Reaper");
    EXPECT_EQ(orbek().getCurrentCtMode().getType(), 1);

    orbek().setCurrentOutputDevice("Dravin 5 Quib");
    ASSERT_TRUE(orbek().sendCurrentMapping().wasOk());
    ASSERT_TRUE(device.controller.waitForDumps(1, 5000));
    EXPECT_EQ(device.controller.getDumps().front().modeIndex, 2);
}

TEST_F(MappingDumpTest, HuiModeIsSentLikeAnyOther)
{
    VirtualDevice device;
    // A map for mode 5 is added before switching to it, so that the mode has a map to send.
    orbek().getModes().appendChild(CtMap(CtMode(5)).getState(), nullptr);
    orbek().setCtMode(CtMode(5));
    orbek().setCurrentOutputDevice("Dravin 5 Quib");
    ASSERT_TRUE(orbek().sendCurrentMapping().wasOk());
    ASSERT_TRUE(device.controller.waitForDumps(1, 5000));
    EXPECT_EQ(device.controller.getDumps().front().modeIndex, 6);
    EXPECT_TRUE(device.controller.getDumps().front().isClean());
}

TEST_F(MappingDumpTest, PacingLeavesAtLeastTwoMillisecondsBetweenDataMessages)
{
    VirtualDevice device;
    orbek().setCurrentOutputDevice("Dravin 5 Quib");
    ASSERT_TRUE(orbek().sendCurrentMapping().wasOk());
    ASSERT_TRUE(device.controller.waitForDumps(1, 5000));
    const auto dump = device.controller.getDumps().front();
    EXPECT_FALSE(dump.has(DumpFault::pauseTooShort));
    // shortestGapMs is the smallest measured gap between consecutive data messages in
    // milliseconds.
    EXPECT_GE(dump.shortestGapMs, 2.0);
}
