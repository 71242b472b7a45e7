/*
 * Tests how a typed port name resolves to a MIDI port. A name that differs only in letter case is
 * taken when just one port has it, and an ambiguous name is refused with the candidates listed. An
 * empty or failing MIDI system gives a message that says why. The file also checks that a dash as
 * output writes to standard output instead of to a file, except for a MIDI file when that output
 * is a terminal.
 */
#include "tests/cli/CompanionFixture.h"

TEST_F(CompanionTest, APortNameInAnotherLetterCaseFindsTheOnePortThatHasIt)
{
    mapFile("good.tesk", "Reaper");
    // Both typings differ from the port's name only in letter case, and each must reach the same
    // device.
    for (const auto& typed : {"dravin 5 quib", "DRAVIN 5 QUIB"})
    {
        const auto outcome = run({"send", "good.tesk", typed});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(outcome.out + outcome.err, "");
    }
    // Waits for two dumps, one for each send.
    ASSERT_TRUE(device.controller.waitForDumps(2, 2000));
    for (const auto& dump : device.controller.getDumps())
        EXPECT_EQ(dump.productId, 143) << "the model comes from the port's own name";
}

TEST_F(CompanionTest, PortsThatDifferInLetterCaseAloneAreNotGuessedBetween)
{
    mapFile("good.tesk", "Reaper");
    device.ports.addOutput("DRAVIN 5 QUIB", [](const juce::MidiMessage&) {});

    // An exact match is taken even though another port differs from it only in letter case.
    const auto exact = run({"send", "good.tesk", "DRAVIN 5 QUIB"});
    EXPECT_EQ(exact.exitCode, 0) << exact.err;

    const auto other = run({"send", "good.tesk", "Dravin 5 quib"});
    // Exit 4, the port error, and both candidates are quoted.
    EXPECT_EQ(other.exitCode, 4);
    EXPECT_EQ(other.err,
              "tesk: Dravin 5 quib: device does not exist; \"Dravin 5 Quib\" and \"DRAVIN 5 QUIB\" "
              "differ from it in letter case alone; give the exact name\n");
}

// With no port at all, the line says so, and why when the system's MIDI does not work; ports
// itself fails then, as a sequencer tool does, and lists nothing quietly when MIDI works.
TEST_F(CompanionTest, WithNoPortsTheLineSaysThereAreNoneAndWhy)
{
    mapFile("good.tesk", "Reaper");
    // With the simulated device's ports removed, the lists are empty. Each case then sets whether
    // the MIDI system itself reports a failure, where an empty reason means it works.
    device.ports.removePorts("Dravin 5 Quib");
    const juce::String sequencer = "cannot open the ALSA sequencer: No such file or directory";

    // send and upgrade name the missing outputs and monitor names the missing inputs. The upgrade
    // case fails on the port even though fw.bin was never written, so the port is looked up before
    // the image is read.
    const std::tuple<juce::String, juce::StringArray, int, std::string> cases[] = {
        {{}, {"ports"}, 0, ""},
        {{},
         {"send", "good.tesk", "Dravin 5 Quib"},
         4,
         "tesk: Dravin 5 Quib: device does not exist; there are no MIDI outputs (is the controller plugged "
         "in?)\n"},
        {sequencer, {"ports"}, 4, "tesk: cannot open the ALSA sequencer: No such file or directory\n"},
        {sequencer,
         {"send", "good.tesk", "Dravin 5 Quib"},
         4,
         "tesk: Dravin 5 Quib: device does not exist; there are no MIDI outputs: cannot open the ALSA "
         "sequencer: No such file or directory\n"},
        {sequencer,
         {"monitor", "Dravin 5 Quib"},
         4,
         "tesk: Dravin 5 Quib: device does not exist; there are no MIDI inputs: cannot open the ALSA "
         "sequencer: No such file or directory\n"},
        {sequencer,
         {"upgrade", "--pid", "143", "fw.bin", "Dravin 5 Quib"},
         4,
         "tesk: Dravin 5 Quib: device does not exist; there are no MIDI outputs: cannot open the ALSA "
         "sequencer: No such file or directory\n"},
    };
    for (const auto& [reason, args, exitCode, message] : cases)
    {
        device.ports.setUnavailableReason(reason);
        const auto outcome = run(args);
        EXPECT_EQ(outcome.exitCode, exitCode) << args.joinIntoString(" ");
        EXPECT_EQ(outcome.err, message) << args.joinIntoString(" ");
        EXPECT_EQ(outcome.out, "") << args.joinIntoString(" ");
    }
}

TEST_F(CompanionTest, ADashAsOutputWritesWhatTheFileWouldHoldOnStandardOutput)
{
    mapFile("good.tesk", "Studio One");
    // These files are written first; the dash output must match them byte for byte.
    ASSERT_EQ(run({"export", "--pid", "144", "good.tesk", "dump.mid"}).exitCode, 0);
    ASSERT_EQ(run({"decode", "dump.mid", "back.tesk"}).exitCode, 0);

    const std::pair<juce::StringArray, const char*> cases[] = {
        {{"export", "--pid", "144", "good.tesk", "-"}, "dump.mid"},
        {{"decode", "dump.mid", "-"}, "back.tesk"},
    };
    for (const auto& [args, sameAs] : cases)
    {
        const auto outcome = run(args);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        juce::MemoryBlock expected;
        ASSERT_TRUE(folder.getChildFile(sameAs).loadFileAsData(expected));
        EXPECT_EQ(outcome.out, std::string(static_cast<const char*>(expected.getData()), expected.getSize()))
            << args.joinIntoString(" ");
        // A dash never becomes a file of that name.
        EXPECT_FALSE(folder.getChildFile("-").exists());
    }

    const auto terminal = run({"export", "--pid", "144", "good.tesk", "-"}, true);
    // Exit 5, with nothing written to standard output when it is a terminal.
    EXPECT_EQ(terminal.exitCode, 5);
    EXPECT_EQ(terminal.out, "");
    EXPECT_EQ(terminal.err,
              "tesk: -: not writing a MIDI file to a terminal; redirect the output or give a file name\n");
    EXPECT_EQ(run({"decode", "dump.mid", "-"}, true).exitCode, 0) << "a mapping file is text";
}
