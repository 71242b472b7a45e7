/*
 * Runs the tesk companion through the CompanionTest fixture with bad commands, options, files and
 * devices, and checks that each fails with one line on standard error, its set exit code, nothing
 * on standard output, an unchanged folder and no dump at the device's controller. Two further
 * tests check that --version prints to standard output and that a double dash lets a file named
 * like an option be sent.
 */
#include "tests/cli/CompanionFixture.h"

namespace
{
// One case: the arguments given, the exit code expected and the exact line expected on standard
// error, without its newline.
struct BadInput
{
    juce::StringArray args;
    int exitCode;
    std::string message;
};

// Lists everything under the folder, recursively, as paths relative to it, sorted case-sensitively
// so that two listings compare equal whatever order the iterator yields them in.
juce::StringArray filesIn(const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry :
         juce::RangedDirectoryIterator(folder, true, "*", juce::File::findFilesAndDirectories))
        names.add(entry.getFile().getRelativePathFrom(folder));
    names.sort(false);
    return names;
}
} // namespace

TEST_F(CompanionTest, EveryBadInputGivesOneLineAndItsExitCodeAndLeavesNothingBehind)
{
    mapFile("good.tesk", "Cubase");
    // Text that is no XML and XML of another kind; with the out-of-range copy below, all three
    // expect the same "not a complete mapping file" message.
    folder.getChildFile("notxml.tesk").replaceWithText("this is no mapping");
    folder.getChildFile("other.tesk").replaceWithText("<?xml version=\"1.0\"?><settings volume=\"3\"/>");
    // replace changes every chan="1" in the good mapping to chan="17", and the case expects the
    // whole file refused, not read in part.
    folder.getChildFile("outofrange.tesk")
        .replaceWithText(
            folder.getChildFile("good.tesk").loadFileAsString().replace("chan=\"1\"", "chan=\"17\""));
    // A folder where a regular file is expected, giving "not a regular file" for send and "is a
    // folder" as an export target.
    folder.getChildFile("sub").createDirectory();
    folder.getChildFile("garbage.mid").replaceWithText("MThd and then nothing that a MIDI file holds");
    // A 15-byte dump that decode is expected to refuse as not 37 data messages.
    const std::uint8_t cut[] = {0xF0, 0x1D, 0x03, 0x01, 0x0F, 0x00, 0x03, 0x7F,
                                0xF7, 0x9F, 0x09, 0x00, 0x9E, 0x7F, 0x7F};
    folder.getChildFile("cut.syx").replaceWithData(cut, sizeof(cut));
    // A 9-byte head followed by 37 three-byte messages and one closing three-byte message; decode
    // is expected to refuse it for its mode.
    const std::uint8_t badMode[] = {0xF0, 0x1D, 0x03, 0x01, 0x0F, 0x00, 0x0C, 0x7F, 0xF7};
    juce::MemoryBlock badModeDump(badMode, sizeof(badMode));
    for (int i = 0; i < 37; ++i)
        badModeDump.append("\x9F\x00\x00", 3);
    badModeDump.append("\x9E\x7F\x7F", 3);
    folder.getChildFile("badmode.syx").replaceWithData(badModeDump.getData(), badModeDump.getSize());
    // zeroDump keeps badMode's 9-byte head with one byte changed and appends everything of
    // badModeDump after that head, so only that byte differs; the case expects "its record fits no
    // mapping".
    juce::MemoryBlock zeroDump(badMode, sizeof(badMode));
    static_cast<std::uint8_t*>(zeroDump.getData())[6] = 0x02;
    zeroDump.append(static_cast<const char*>(badModeDump.getData()) + 9, badModeDump.getSize() - 9);
    folder.getChildFile("zero.syx").replaceWithData(zeroDump.getData(), zeroDump.getSize());
    // 70,000 zero bytes, refused by decode as too large; the 100-byte image below is under the
    // 512-byte least that check names, and the 1024-byte one carries a name check refuses for
    // product 118.
    juce::MemoryBlock huge(70000, true);
    folder.getChildFile("huge.mid").replaceWithData(huge.getData(), huge.getSize());
    juce::MemoryBlock small(100);
    folder.getChildFile("dravin_5_quib_1.0.bin").replaceWithData(small.getData(), small.getSize());
    juce::MemoryBlock image(1024);
    folder.getChildFile("stelm_pro_ex_2.bin").replaceWithData(image.getData(), image.getSize());
    // Beside the device's own port, the outputs gain one of another synth and one that refuses to
    // open; the lowercase case expects that port found regardless of case and named as listed.
    device.ports.addOutput("Other Synth", [](const juce::MidiMessage&) {});
    device.ports.addOutput("Busy Dravin 4 Quib", [](const juce::MidiMessage&) {});
    device.ports.setOutputRefusesToOpen("Busy Dravin 4 Quib", true);

    // Both lists end every message that names the valid models or modes, so the cases concatenate
    // them.
    const auto models = std::string("141 (Dravin 3 Quib) to 145 (Dravin 8 Quib)");
    const auto modes =
        std::string("\"Nuendo\", \"Cubase\", \"Logic\", \"Samplitude\", \"Ableton Live\", "
                    "\"Pro Tools\", \"User Defined\", \"Reaper\", \"Studio One\", \"Reason\" and "
                    "\"Bitwig\"");
    // The exit codes group by cause across these cases: 2 for command-line mistakes, 3 for input
    // files, 4 for devices, 5 for outputs that cannot be written, 1 for an image that fails its
    // check. Where a suggestion is given, the message leaves out the pointer to --help.
    const BadInput cases[] = {
        {{}, 2, "tesk: no command; see tesk --help"},
        {{"frobnicate"},
         2,
         "tesk: unknown command frobnicate; the commands are ports, send, export, decode, check, upgrade, "
         "monitor and help"},
        {{"sned", "good.tesk", "Dravin 5 Quib"}, 2, "tesk: unknown command sned; did you mean send?"},
        {{"Send", "good.tesk", "Dravin 5 Quib"}, 2, "tesk: unknown command Send; did you mean send?"},
        {{"chek"}, 2, "tesk: unknown command chek; did you mean check?"},
        {{"exprot"}, 2, "tesk: unknown command exprot; did you mean export?"},
        {{"mon"}, 2, "tesk: unknown command mon; did you mean monitor?"},
        {{"help", "sned"}, 2, "tesk: unknown command sned; did you mean send?"},
        {{"help", "send", "more"}, 2, "tesk: help: unexpected argument more; see tesk help help"},
        {{"--frob"}, 2, "tesk: unknown option --frob; see tesk --help"},
        {{"send", "good.tesk"}, 2, "tesk: send: missing argument PORT; see tesk send --help"},
        {{"decode"}, 2, "tesk: decode: missing arguments IN and OUT; see tesk decode --help"},
        {{"monitor", "--count", "3"}, 2, "tesk: monitor: missing argument PORT; see tesk monitor --help"},
        {{"send", "good.tesk", "Dravin 5 Quib", "more"},
         2,
         "tesk: send: unexpected argument more; see tesk send --help"},
        {{"send", "--port", "x", "good.tesk"}, 2, "tesk: send: unknown option --port; see tesk send --help"},
        {{"send", "-p", "good.tesk"}, 2, "tesk: send: unknown option -p; see tesk send --help"},
        {{"send", "--PID", "143", "good.tesk", "Dravin 5 Quib"},
         2,
         "tesk: send: unknown option --PID; did you mean --pid?"},
        {{"send", "good.tesk", "Dravin 5 Quib", "--pid"},
         2,
         "tesk: send: option --pid needs a value; see tesk send --help"},
        {{"send", "--pid", "146", "good.tesk", "Dravin 5 Quib"},
         2,
         "tesk: send: --pid 146: not a Dravin Quib model; the Dravin Quib models are " + models},
        {{"send", "--pid", "14x", "good.tesk", "Dravin 5 Quib"},
         2,
         "tesk: send: --pid 14x: not a Dravin Quib model; the Dravin Quib models are " + models},
        {{"send", "good.tesk", "Other Synth"},
         2,
         "tesk: send: Other Synth: not a Dravin Quib model by its name; give --pid, for a Dravin Quib " +
             models},
        {{"send", "missing.tesk", "Dravin 5 Quib"}, 3, "tesk: missing.tesk: no such file"},
        {{"send", "sub", "Dravin 5 Quib"}, 3, "tesk: sub: not a regular file"},
        {{"send", "notxml.tesk", "Dravin 5 Quib"},
         3,
         "tesk: notxml.tesk: could not load mapping data: not a complete mapping file"},
        {{"send", "other.tesk", "Dravin 5 Quib"},
         3,
         "tesk: other.tesk: could not load mapping data: not a complete mapping file"},
        {{"send", "outofrange.tesk", "Dravin 5 Quib"},
         3,
         "tesk: outofrange.tesk: could not load mapping data: not a complete mapping file"},
        {{"send", "good.tesk", "Nowhere"},
         4,
         "tesk: Nowhere: device does not exist; the MIDI outputs are \"Dravin 5 Quib\", \"Other Synth\" and "
         "\"Busy Dravin 4 Quib\""},
        {{"send", "good.tesk", "Busy Dravin 4 Quib"}, 4, "tesk: Busy Dravin 4 Quib: could not open device"},
        {{"send", "good.tesk", "busy dravin 4 quib"}, 4, "tesk: Busy Dravin 4 Quib: could not open device"},
        {{"export", "good.tesk", "out.mid"},
         2,
         "tesk: export: --pid is missing; the Dravin Quib models are " + models},
        {{"export", "--pid", "143", "missing.tesk", "out.mid"}, 3, "tesk: missing.tesk: no such file"},
        {{"export", "--pid", "143", "good.tesk", "sub"}, 5, "tesk: sub: is a folder"},
        {{"export", "--pid", "143", "good.tesk", "nofolder/out.mid"},
         5,
         "tesk: nofolder/out.mid: cannot write"},
        {{"decode", "missing.mid", "out.tesk"}, 3, "tesk: missing.mid: no such file"},
        {{"decode", "good.tesk", "out.tesk"},
         3,
         "tesk: good.tesk: not a mapping dump: neither a MIDI file nor MIDI bytes"},
        {{"decode", "garbage.mid", "out.tesk"},
         3,
         "tesk: garbage.mid: not a mapping dump: neither a MIDI file nor MIDI bytes"},
        {{"decode", "cut.syx", "out.tesk"}, 3, "tesk: cut.syx: not a mapping dump: not 37 data messages"},
        {{"decode", "huge.mid", "out.tesk"}, 3, "tesk: huge.mid: not a mapping dump: too large"},
        {{"decode", "badmode.syx", "out.tesk"}, 3, "tesk: badmode.syx: not a mapping dump: unknown mode 12"},
        {{"decode", "zero.syx", "out.tesk"},
         3,
         "tesk: zero.syx: not a mapping dump: its record fits no mapping"},
        {{"check", "dravin_5_quib_1.0.bin"},
         2,
         "tesk: check: --pid is missing; the Dravin Quib models are " + models},
        {{"check", "--pid", "999", "stelm_pro_ex_2.bin"},
         2,
         "tesk: check: --pid 999: not a product of the catalogue; the Dravin Quib models are " + models},
        {{"check", "--pid", "143", "missing.bin"}, 3, "tesk: missing.bin: no such file"},
        {{"check", "--pid", "143", "dravin_5_quib_1.0.bin"},
         1,
         "tesk: dravin_5_quib_1.0.bin: 100 bytes; a firmware image has 512 to 63487 bytes"},
        {{"check", "--pid", "118", "stelm_pro_ex_2.bin"},
         1,
         "tesk: stelm_pro_ex_2.bin: not the matching firmware: the name \"stelm_pro_ex_2.bin\" is not a "
         "firmware name of the Arvex X (118)"},
        {{"monitor", "--mode", "Cubace", "Dravin 5 Quib"},
         2,
         "tesk: monitor: --mode Cubace: no such mode; did you mean \"Cubase\"? the modes are " + modes},
        {{"monitor", "--mode", "Garageband", "Dravin 5 Quib"},
         2,
         "tesk: monitor: --mode Garageband: no such mode; the modes are " + modes},
        {{"monitor", "Nowhere"},
         4,
         "tesk: Nowhere: device does not exist; the only MIDI input is \"Dravin 5 Quib\""},
    };

    // Taken once before the loop, so any file a failing case leaves behind, such as a partial
    // out.mid or out.tesk, fails that case and every comparison after it.
    const auto before = filesIn(folder);
    for (const auto& c : cases)
    {
        const auto outcome = run(c.args);
        const auto what = c.args.joinIntoString(" ");
        EXPECT_EQ(outcome.exitCode, c.exitCode) << what;
        // Exactly one line: the whole of standard error must equal the message plus a single
        // newline.
        EXPECT_EQ(outcome.err, c.message + "\n") << what;
        EXPECT_EQ(outcome.out, "") << what;
        EXPECT_EQ(filesIn(folder), before) << what;
    }
    // Even cases naming an existing port must refuse before anything reaches the device.
    EXPECT_TRUE(device.controller.getDumps().empty());
}

TEST_F(CompanionTest, VersionGoesToStandardOutput)
{
    // --version is a request that succeeds, so it goes to standard output with exit code 0 and
    // leaves standard error empty.
    const auto version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "tesk (Dravin Quib Tesk) " TESK_VERSION_TEXT "\n");
    EXPECT_EQ(version.err, "");
}

TEST_F(CompanionTest, DoubleDashLetsAFileNameLookLikeAnOption)
{
    // The mapping file itself is named --pid; after the double dash, send must take it as the
    // file, not as the option.
    mapFile("--pid", "Reaper");
    const auto outcome = run({"send", "--", "--pid", "Dravin 5 Quib"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    ASSERT_TRUE(device.controller.waitForDumps(1, 2000));
    // Reaper is eighth in the modes list the monitor errors give, and the dump is expected to
    // carry mode index 8.
    EXPECT_EQ(device.controller.getDumps().front().modeIndex, 8);
}
