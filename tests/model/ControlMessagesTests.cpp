/*
 * Checks that incoming MIDI messages are matched to control ids read from the device record, and
 * that messages are put into the editor's words. controlFor answers a cid, or 0 when no control
 * sends the message. Tests edit the shared record arrays in place, so the fixture restores them
 * before each test.
 */
#include "model/ControlMessages.h"
#include "model/FactoryTables.h"
#include "model/MessageWords.h"

#include <gtest/gtest.h>

namespace
{
using juce::MidiMessage;

// A message and the cid controlFor must answer for it, 0 meaning that no control of the map sends
// it.
struct Case
{
    MidiMessage message;
    int cid;
};
} // namespace

class ControlMessagesTest : public testing::Test
{
protected:
    // Restoring undoes edits such as the setLowNibble calls below, which would otherwise move
    // controls for later tests; priming fills the program and pitch name tables.
    void SetUp() override
    {
        restoreFactoryRecord();
        Defa::primeNameTables();
    }
};

TEST_F(ControlMessagesTest, TheFactoryRecordTellsEachControlByItsMessage)
{
    // The factory record sends everything on channel 1, so channel 2 and 3 messages answer 0. A
    // note-off, or a note-on with velocity 0, still belongs to the keyboard (1) at any pitch. CC
    // 74, program change, pressure and SysEx match nothing.
    const auto controls = ControlMessages::fromProcessRecord(0);
    for (const auto& c :
         {Case{MidiMessage::noteOn(1, 60, juce::uint8(100)), 1}, Case{MidiMessage::noteOff(1, 0), 1},
          Case{MidiMessage::noteOn(1, 127, juce::uint8(0)), 1},
          Case{MidiMessage::controllerEvent(1, 64, 127), 2}, Case{MidiMessage::controllerEvent(1, 11, 5), 3},
          Case{MidiMessage::pitchWheel(1, 8192), 4}, Case{MidiMessage::controllerEvent(1, 1, 64), 5},
          Case{MidiMessage::controllerEvent(1, 7, 1), 6}, Case{MidiMessage::controllerEvent(1, 10, 1), 7},
          Case{MidiMessage::controllerEvent(1, 74, 1), 0}, Case{MidiMessage::controllerEvent(2, 1, 64), 0},
          Case{MidiMessage::noteOn(2, 60, juce::uint8(100)), 0}, Case{MidiMessage::pitchWheel(3, 0), 0},
          Case{MidiMessage::programChange(1, 1), 0}, Case{MidiMessage::channelPressureChange(1, 3), 0},
          Case{MidiMessage::createSysExMessage("\x01\x02", 2), 0}})
        EXPECT_EQ(ControlMessages::controlFor(controls, c.message), c.cid) << c.message.getDescription();
}

TEST_F(ControlMessagesTest, AnEditedRecordMovesTheControlsAndAControlOfItsOwnNoteComesBeforeTheKeyboard)
{
    // A channel is stored as channel minus 1 in the low nibble, so 4 - 1 turns 0x90 into 0x93. The
    // first byte of each row is the type code (9 note, 11 CC, 12 program) that matches its status
    // byte's high nibble.
    setLowNibble(piano[0], 4 - 1);                    // keyboard on channel 4
    suExPiMo[0] = {0x09, 0x93, 60, 0x7F, 0x00, 0xF0}; // sustain: note 60 on channel 4
    suExPiMo[3] = {0x0C, 0xC1, 9, 0, 0, 0};           // mod wheel: program 9 on channel 2
    ud[0] = {0x0B, 0xBF, 74, 0x40, 0x00};             // knob: CC 74 on channel 16
    const auto controls = ControlMessages::fromProcessRecord(0);

    // Note 60 on channel 4 is now sent by both the sustain and the keyboard and answers 2, while
    // note 61 stays with the keyboard. CC 1 on channel 1 and program 8 now give 0.
    for (const auto& c :
         {Case{MidiMessage::noteOn(4, 60, juce::uint8(100)), 2},
          Case{MidiMessage::noteOn(4, 61, juce::uint8(100)), 1},
          Case{MidiMessage::noteOn(1, 60, juce::uint8(100)), 0}, Case{MidiMessage::programChange(2, 9), 5},
          Case{MidiMessage::programChange(2, 8), 0}, Case{MidiMessage::controllerEvent(1, 1, 64), 0},
          Case{MidiMessage::controllerEvent(16, 74, 3), 6}, Case{MidiMessage::controllerEvent(1, 74, 3), 0}})
        EXPECT_EQ(ControlMessages::controlFor(controls, c.message), c.cid) << c.message.getDescription();
}

// Mode 0 follows the record, so CC 7 on channel 5 gives the knob; mode 5 matches the knob only on
// channel 1, whatever channel the record holds.
TEST_F(ControlMessagesTest, InTheHuiModeTheKnobSendsOnChannelOne)
{
    setLowNibble(ud[0][1], 5 - 1);
    const auto knobOnChannel5 = MidiMessage::controllerEvent(5, 7, 1);
    const auto knobOnChannel1 = MidiMessage::controllerEvent(1, 7, 1);

    EXPECT_EQ(ControlMessages::controlFor(ControlMessages::fromProcessRecord(0), knobOnChannel5), 6);
    EXPECT_EQ(ControlMessages::controlFor(ControlMessages::fromProcessRecord(5), knobOnChannel5), 0);
    EXPECT_EQ(ControlMessages::controlFor(ControlMessages::fromProcessRecord(5), knobOnChannel1), 6);
}

// The CC name comes from the CC table and is left out for CC 3, whose entry is "--". A note-on
// with velocity 0 reads as off, with no velocity. Only mode 5 with cid 6 names a Pro Tools
// function.
TEST_F(ControlMessagesTest, MessagesReadInTheEditorsWords)
{
    struct Words
    {
        MidiMessage message;
        int mode;
        int cid;
        const char* text;
    };
    for (const auto& w :
         {Words{MidiMessage::controllerEvent(1, 74, 100), 0, 5,
                "CC 74 Sound Brightness, channel 1, value 100"},
          Words{MidiMessage::controllerEvent(3, 3, 0), 0, 0, "CC 3, channel 3, value 0"},
          Words{MidiMessage::noteOn(2, 60, juce::uint8(90)), 0, 1, "Note 60 C(4) on, channel 2, velocity 90"},
          Words{MidiMessage::noteOn(1, 61, juce::uint8(0)), 0, 1, "Note 61 C#(4) off, channel 1"},
          Words{MidiMessage::noteOff(1, 0), 0, 1, "Note 0 C(-1) off, channel 1"},
          Words{MidiMessage::pitchWheel(16, 8192), 0, 4, "Pitch Bend, channel 16, value 8192"},
          Words{MidiMessage::programChange(1, 9), 0, 5, "Program 9, channel 1"},
          // In the HUI mode a knob's value names the Pro Tools function it triggers.
          Words{MidiMessage::controllerEvent(1, 7, 65), 5, 6, "CC 7 Vol.8, channel 1, value 65"},
          Words{MidiMessage::controllerEvent(1, 7, 65), 0, 6, "CC 7 Volume*(GM), channel 1, value 65"},
          Words{MidiMessage::controllerEvent(1, 1, 65), 5, 5, "CC 1 Modulation(GM), channel 1, value 65"}})
        EXPECT_EQ(MessageWords::describe(w.message, w.mode, w.cid), w.text);

    EXPECT_EQ(MessageWords::line(MidiMessage::controllerEvent(1, 74, 100), 0, 5),
              "Modulation wheel: CC 74 Sound Brightness, channel 1, value 100");
    EXPECT_EQ(MessageWords::line(MidiMessage::controllerEvent(1, 1, 64), 0, 0),
              "CC 1 Modulation(GM), channel 1, value 64. No control of the shown map sends this: the "
              "controller may still hold an earlier map, which \"Send Data\" brings up to date.");
}

// The text gives the full size, counting F0 and F7, then at most eight bytes. 6 data bytes make 8
// bytes, all shown; 7 make 9, so "..." stands for the rest. The last row checks the size of a 1
// MiB message: (1 << 20) - 2 plus two framing bytes is 1048576.
TEST_F(ControlMessagesTest, ASysExIsToldByItsSizeAndFirstBytes)
{
    const auto sysEx = [](int dataBytes)
    {
        juce::MemoryBlock data(static_cast<size_t>(dataBytes));
        for (int i = 0; i < dataBytes; ++i)
            data[i] = static_cast<char>(i % 128);
        return MidiMessage::createSysExMessage(data.getData(), dataBytes);
    };
    const std::pair<int, const char*> rows[] = {
        {4, "SysEx, 6 bytes: F0 00 01 02 03 F7"},
        {6, "SysEx, 8 bytes: F0 00 01 02 03 04 05 F7"},
        {7, "SysEx, 9 bytes: F0 00 01 02 03 04 05 06 ..."},
        {(1 << 20) - 2, "SysEx, 1048576 bytes: F0 00 01 02 03 04 05 06 ..."},
    };
    for (const auto& [dataBytes, text] : rows)
        EXPECT_EQ(MessageWords::describe(sysEx(dataBytes), 0, 0), text) << dataBytes;
}
