/*
 * Checks the byte-level messages of the firmware upgrade: the SysEx upgrade request built from a
 * product id, the erase parameter table, and command packets sent as nibble notes. RecordingOut
 * captures what sendCommandPacket and sendMidiBuffer hand to a MidiOut. It then rebuilds each
 * carried byte from a note's two data bytes, so tests compare whole packets as hex strings.
 */
#include "tests/support/RecordBytes.h"
#include "vorla/firmware/CommandPacket.h"
#include "vorla/firmware/UpgradeMessages.h"

#include <gtest/gtest.h>

namespace
{
// Collects what is sent on it, message by message.
struct RecordingOut : MidiOut
{
    void sendMessageNow(const juce::MidiMessage& message) override { sent.push_back(message); }
    void sendBlockOfMessagesNow(const juce::MidiBuffer& buffer) override
    {
        ++blocks;
        for (const auto metadata : buffer)
            sent.push_back(metadata.getMessage());
    }

    // The bytes the nibble messages carry.
    std::vector<juce::uint8> carriedBytes() const
    {
        std::vector<juce::uint8> bytes;
        for (const auto& m : sent)
            bytes.push_back(static_cast<juce::uint8>((m.getRawData()[1] << 4) | m.getRawData()[2]));
        return bytes;
    }

    std::vector<juce::MidiMessage> sent;
    int blocks = 0;
};

// The 14 carried bytes every command packet starts with; each row below supplies the packet's last
// three bytes.
const juce::String preamble = "55 55 55 55 55 55 55 55 55 55 1D 03 00 49";
} // namespace

TEST(UpgradeRequest, CarriesTheUpgradeIdOfTheProduct)
{
    struct Row
    {
        int pid, length;
        const char* bytes;
    };
    // The id is split into two 7-bit bytes: 141 gives 01 0D (1*128+13), and 2000 gives 0F 50
    // (15*128+80). Length 8 drops one byte and puts 55 where length 9 has 00.
    const Row rows[] = {
        {141, 9, "F0 1D 03 01 0D 00 7F 7F F7"}, {126, 9, "F0 1D 03 00 6E 00 7F 7F F7"},
        {103, 9, "F0 1D 03 00 67 00 7F 7F F7"}, {103, 8, "F0 1D 03 00 67 55 7F F7"},
        {89, 9, "F0 1D 03 00 4F 00 7F 7F F7"},  {2000, 9, "F0 1D 03 0F 50 00 7F 7F F7"},
        {143, 8, "F0 1D 03 01 0F 55 7F F7"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(hexOf(vorla::makeFirmwareUpgradeRequestX(row.pid, row.length)), row.bytes)
            << row.pid << "/" << row.length;
    EXPECT_EQ(hexOf(vorla::makeFirmwareUpgradeRequest(141)), "F0 1D 03 01 0D 00 7F 7F F7");
}

TEST(UpgradeRequest, IdsBeyondSevenBitsNeverPutAStatusByteInside)
{
    // -1, 16384 and 1<<20 do not fit in 14 bits. The check only requires every byte between F0 and
    // F7 to stay at or below 7F, so none can be read as a status byte.
    for (const int pid : {-1, 16384, 1 << 20})
    {
        const auto request = vorla::makeFirmwareUpgradeRequest(pid);
        ASSERT_EQ(request.getRawDataSize(), 9);
        for (int i = 1; i < 8; ++i)
            EXPECT_LE(request.getRawData()[i], 0x7F) << pid << " at " << i;
    }
}

TEST(EraseParameter, IsSeventyOneOnlyForItsFourProducts)
{
    for (int pid = 0; pid < 200; ++pid)
    {
        const bool special = pid == 94 || pid == 130 || pid == 182 || pid == 183;
        EXPECT_EQ(vorla::erase15[pid], special ? 0x71 : 0x70) << pid;
        EXPECT_EQ(vorla::eraseParameterFor(pid), vorla::erase15[pid]) << pid;
    }
    // Ids outside the table, negative or 200 and above, are expected to give the default 0x70.
    for (const int pid : {-1, 200, 2000})
        EXPECT_EQ(vorla::eraseParameterFor(pid), 0x70) << pid;
}

TEST(CommandPacket, GoesOutAsNibblesWithItsChecksum)
{
    struct Row
    {
        const char* name;
        juce::uint8 (*packet)[17];
        int eraseFor;
        const char* tail;
    };
    // Erase for 94 or 130 carries 71 in byte 15, and the checksum moves from 2B to 2C with it.
    const Row rows[] = {
        {"connect", &vorla::midiConnect, -1, "7F 00 3A"},  {"erase 94", &vorla::midiErase, 94, "00 71 2C"},
        {"erase 130", &vorla::midiErase, 130, "00 71 2C"}, {"erase 112", &vorla::midiErase, 112, "00 70 2B"},
        {"reset", &vorla::midiReset, -1, "02 00 BD"},
    };
    for (const auto& row : rows)
    {
        auto& packet = *row.packet;
        if (row.eraseFor >= 0)
            packet[15] = vorla::eraseParameterFor(row.eraseFor);
        // Writing 0xEE into the checksum slot first shows the sent checksum is computed from the
        // other bytes, not taken from the array.
        packet[16] = 0xEE; // a stale checksum is always recomputed
        RecordingOut out;
        vorla::sendCommandPacket(out, packet, vorla::CommandPacing::connect);
        ASSERT_EQ(out.sent.size(), 17u) << row.name;
        EXPECT_EQ(::hexOf(out.carriedBytes()), preamble + " " + row.tail) << row.name;
        // The first message carries the first 55 of the preamble as note 05, velocity 05.
        EXPECT_EQ(hexOf(out.sent.front()), "9F 05 05") << row.name;
        for (const auto& m : out.sent)
            EXPECT_EQ(m.getRawDataSize(), 3);
    }
}

TEST(NibbleMessage, CarriesHighNibbleAsNoteAndLowNibbleAsVelocityOnChannelSixteen)
{
    EXPECT_EQ(hexOf(vorla::makeNibbleMessage(0xA7)), "9F 0A 07");
    EXPECT_EQ(hexOf(vorla::makeNibbleMessage(0x00)), "9F 00 00");
    EXPECT_EQ(hexOf(vorla::makeNibbleMessage(0xFF)), "9F 0F 0F");
    // midiTemp is expected to hold the same message as makeNibbleMessage(0xFF).
    EXPECT_EQ(::hexOf(vorla::midiTemp), "9F 0F 0F");
}

TEST(SendMidiBuffer, HandsTheWholeBufferOverInOneBlock)
{
    RecordingOut out;
    juce::MidiBuffer buffer;
    buffer.addEvent(vorla::makeNibbleMessage(0x12), 0);
    buffer.addEvent(vorla::makeNibbleMessage(0x34), 0);
    sendMidiBuffer(out, buffer);
    // Two messages arriving as one block means the buffer was handed over whole, not message by
    // message.
    EXPECT_EQ(out.blocks, 1);
    EXPECT_EQ(::hexOf(out.carriedBytes()), "12 34");
}
