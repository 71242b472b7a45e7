// The simulated controller's controls send what its device record says: the factory record at
// start, then the record of the last clean dump. The editor's reading of its own record agrees
// with what the controller plays.
#include "device/MappingDump.h"
#include "model/ControlMessages.h"
#include "tests/support/RecordBytes.h"
#include "tools/simcontroller/PlayCommand.h"
#include "tools/simcontroller/SimulatedController.h"

#include <gtest/gtest.h>

namespace
{
// The program's side of the controller's input port.
struct Heard final : juce::MidiInputCallback
{
    void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message) override
    {
        // The lock guards messages between the MIDI callback and take.
        const juce::ScopedLock sl(lock);
        messages.push_back(message);
    }
    std::vector<juce::MidiMessage> take()
    {
        const juce::ScopedLock sl(lock);
        // Returns everything heard so far and leaves the list empty, so each take sees only new
        // messages.
        return std::exchange(messages, {});
    }
    juce::CriticalSection lock;
    std::vector<juce::MidiMessage> messages;
};

class SimulatedPlay : public testing::Test
{
protected:
    void SetUp() override
    {
        // The tests below edit the global records piano, suExPiMo and ud, so this runs before each
        // of them.
        restoreFactoryRecord();
        input = ports.openInput(ports.inputNames().indexOf("Dravin 5 Quib"), heard);
        ASSERT_NE(input, nullptr);
        input->start();
    }

    // Plays one control at a position, waits for delivery, and expects one message when play
    // returned one and none when it did not; gives the hex of the first message, or empty.
    juce::String playAndHear(int cid, int position)
    {
        const auto sent = controller.play(cid, position);
        EXPECT_TRUE(ports.waitUntilDelivered(5000));
        const auto messages = heard.take();
        EXPECT_EQ(messages.size(), sent ? 1u : 0u);
        return messages.empty() ? juce::String() : hexOf(messages.front());
    }

    void sendTheProcessRecord()
    {
        ports.outputNames();
        const auto out = ports.openOutput(ports.outputNames().indexOf("Dravin 5 Quib"));
        ASSERT_NE(out, nullptr);
        // Sends the process's current records, including any edits the test made, to the
        // controller's port and waits until the controller has taken one dump.
        MappingDump::send(*out, 143, 0);
        ASSERT_TRUE(controller.waitForDumps(1, 5000));
    }

    VirtualMidiPorts ports;
    SimulatedController controller{ports, "Dravin 5 Quib"};
    Heard heard;
    std::unique_ptr<MidiIn> input;
};

TEST_F(SimulatedPlay, TheFactoryControlsSendTheFactoryRecord)
{
    struct Case
    {
        int cid;
        int position;
        const char* bytes;
    };
    // Keyboard 60 sends note 0x3C at velocity 0x64. Control 2 sends 00 at 100 and 7F at 10, so its
    // value runs opposite to position. Control 4 puts the position in the pitch bend's second data
    // byte (64 is 0x40), and controls 3, 5, 6 and 7 send the position as the value.
    for (const auto& c : {Case{1, 60, "90 3C 64"}, Case{2, 100, "B0 40 00"}, Case{2, 10, "B0 40 7F"},
                          Case{3, 5, "B0 0B 05"}, Case{4, 64, "E0 00 40"}, Case{5, 100, "B0 01 64"},
                          Case{6, 65, "B0 07 41"}, Case{7, 63, "B0 0A 3F"}})
        EXPECT_EQ(playAndHear(c.cid, c.position), c.bytes) << c.cid;
    // There is no control 8, so nothing is sent and the hex is empty.
    EXPECT_EQ(playAndHear(8, 1), "");
}

TEST_F(SimulatedPlay, AfterADumpTheControlsSendTheDumpedRecordAsTheEditorReadsIt)
{
    // The nibble counts from zero, so channel 3 is 2. With octave +1 and transposition +2, key 60
    // becomes 60 + 12 + 2 = 74 = 0x4A, on status 0x92.
    setLowNibble(piano[0], 3 - 1);
    piano[1] = 9;  // octave +1
    piano[2] = 10; // transposition +2
    // Control 5 becomes controller 74 (0x4A) on channel 2: "B1 4A 64".
    suExPiMo[3][2] = 74;
    setLowNibble(suExPiMo[3][1], 2 - 1);
    // A program change has one data byte, so control 4 at 99 sends "C4 0C" and ignores the
    // position.
    suExPiMo[2] = {0x0C, 0xC4, 12, 0, 0, 0}; // the pitch wheel sends program 12 on channel 5
    // Control 7 sends controller 20 (0x14) with the position as its value: at 1, "B0 14 01".
    ud[1][2] = 20;
    EXPECT_EQ(playAndHear(5, 100), "B0 01 64") << "the controller holds the factory record until a dump";

    sendTheProcessRecord();
    EXPECT_EQ(playAndHear(5, 100), "B1 4A 64");
    EXPECT_EQ(playAndHear(1, 60), "92 4A 64");
    EXPECT_EQ(playAndHear(4, 99), "C4 0C");
    EXPECT_EQ(playAndHear(7, 1), "B0 14 01");

    // Every message a control sends at 70 must map back to that same control in the editor's
    // reading of the process record.
    const auto editorReads = ControlMessages::fromProcessRecord(0);
    for (int cid = 1; cid <= 7; ++cid)
    {
        const auto sent = controller.play(cid, 70);
        ASSERT_TRUE(sent.has_value());
        EXPECT_EQ(ControlMessages::controlFor(editorReads, *sent), cid) << hexOf(*sent);
    }
}

TEST_F(SimulatedPlay, AnUnpluggedControllerPlaysNothing)
{
    // While unplugged, play returns no message; plugging back in restores it.
    controller.unplug();
    EXPECT_FALSE(controller.play(5, 1).has_value());
    controller.plugIn();
    EXPECT_TRUE(controller.play(5, 1).has_value());
}

TEST(PlayCommand, ReadsOneControlAPositionOrASweep)
{
    struct Case
    {
        const char* line;
        int cid, position, count, durationMs;
    };
    // Controls may be named (mod is 5, keyboard 1, knob-upper 6) or numbered; spaces and a
    // trailing carriage return are allowed. A sweep sets position 0 and takes its count and
    // duration from the line.
    for (const auto& c :
         {Case{"mod 100", 5, 100, 1, 0}, Case{"  keyboard 60\r", 1, 60, 1, 0}, Case{"7 0", 7, 0, 1, 0},
          Case{"mod sweep 2000 2000", 5, 0, 2000, 2000}, Case{"knob-upper 127", 6, 127, 1, 0}})
    {
        const auto command = PlayCommand::parse(c.line);
        ASSERT_TRUE(command.has_value()) << c.line;
        EXPECT_EQ(command->cid, c.cid) << c.line;
        EXPECT_EQ(command->position, c.position) << c.line;
        EXPECT_EQ(command->count, c.count) << c.line;
        EXPECT_EQ(command->durationMs, c.durationMs) << c.line;
    }
    // Refused: no position, positions outside 0..127, an unknown name, controls 0 and 8, a sweep
    // of 0 or without a duration, an extra field, and a number too large.
    for (const auto* line : {"", "mod", "mod 128", "mod -1", "wheel 3", "8 1", "0 1", "mod sweep 0 10",
                             "mod sweep 10", "mod 1 2", "mod 99999999999"})
        EXPECT_FALSE(PlayCommand::parse(line).has_value()) << line;

    const auto sweep = PlayCommand::parse("mod sweep 2000 2000");
    // In this 2000-step sweep, step 126 plays position 126, and step 127 gives 0, as the message
    // explains.
    EXPECT_EQ(sweep->positionAt(126), 126);
    EXPECT_EQ(sweep->positionAt(127), 0) << "127 marks the end of a sweep; the sweep never plays it";
}
} // namespace
