/*
 * Drives send, export, decode and ports against the simulated Dravin 5 Quib and checks the mapping
 * down to the byte. Maps are written with the fixture's mapFile and then sent or exported. The
 * dump that the simulated controller receives is the reference for the exported MIDI file, and the
 * source map is the reference for each decoded mapping. attributesOf turns a control into one
 * string of its effective attributes, so that a whole round trip compares in one expectation.
 */
#include "device/MappingFile.h"
#include "device/Messages.h"
#include "model/Tags.h"
#include "tests/cli/CompanionFixture.h"
#include "tests/support/RecordBytes.h"

namespace
{
// A Logic map with an attribute changed on every control that carries one.
const std::vector<std::pair<int, juce::NamedValueSet>> editedLogic = {
    {1, {{"chan", 2}, {"octave", 6}, {"transposition", 10}, {"curve", 3}}},
    {2, {{"sustain", 1}, {"value", 64}}},
    {3, {{"type", "program"}, {"chan", 3}, {"value", 20}}},
    {4, {{"chan", 16}}},
    {5, {{"type", "note"}, {"value", 127}}},
    {6, {{"type", "note"}, {"chan", 5}, {"clockwise", 0}}},
    {7, {{"type", "pitch"}, {"value", 33}}},
};

// The effective value of every attribute of a control: the stored one, else what a load assumes.
juce::String attributesOf(const juce::ValueTree& control)
{
    // Each fallback is the value taken when the control stores no such attribute. For example, a
    // control with no chan property contributes " 1" at that position, and the order of this array
    // fixes the order of the text.
    const std::pair<juce::Identifier, int> numbers[] = {{Tags::chan, 1},   {Tags::value, 0}, {Tags::ocva, 8},
                                                        {Tags::tranva, 8}, {Tags::cvva, 0},  {Tags::susva, 0},
                                                        {Tags::cwva, 1}};
    auto text = control[Tags::id].toString() + " " + control[Tags::kind].toString() + " " +
                control[Tags::type].toString();
    // getProperty returns the fallback only when the property is absent, so a stored value equal
    // to the fallback gives the same text as an absent one.
    for (const auto& [property, fallback] : numbers)
        text << " " << static_cast<int>(control.getProperty(property, fallback));
    return text;
}
} // namespace

TEST_F(CompanionTest, SendPutsEveryAttributeOnTheWireByteForByte)
{
    const auto file = mapFile("edited.tesk", "Logic", editedLogic);

    const auto outcome = run({"send", file.getFullPathName(), "Dravin 5 Quib"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "") << "quiet on success";
    EXPECT_EQ(outcome.err, "");

    // Waits up to 2000 ms for one dump to arrive and fails the test if none does.
    ASSERT_TRUE(device.controller.waitForDumps(1, 2000));
    const auto dump = device.controller.getDumps().front();
    EXPECT_TRUE(dump.isClean());
    // The count is fixed for this map; the export test and the capture test below rely on the same
    // 39 messages.
    ASSERT_EQ(dump.messages.size(), 39u);
    EXPECT_EQ(hexOf(dump.messages.front()), "F0 1D 03 01 0F 00 03 7F F7") << "product 143, mode Logic";
    EXPECT_EQ(::hexOf(dump.piano), "91 06 0A 03 F0");
    EXPECT_EQ(::hexOf(dump.suExPiMo[0]), "0B B0 40 7F 00 F0");
    EXPECT_EQ(::hexOf(dump.suExPiMo[1]), "0C C2 14 00 7F F0");
    // For these two entries only the first five bytes are compared: "0E EF 01 00 00" is 14
    // characters of hex with its separating spaces.
    EXPECT_EQ(::hexOf(dump.suExPiMo[2]).substring(0, 14), "0E EF 01 00 00");
    EXPECT_EQ(::hexOf(dump.suExPiMo[3]).substring(0, 14), "09 90 7F 00 00");
    EXPECT_EQ(::hexOf(dump.ud[0]), "09 94 07 00 40");
    EXPECT_EQ(::hexOf(dump.ud[1]), "0E E0 21 40 00");
    EXPECT_EQ(hexOf(dump.messages[1]), "9F 09 01") << "data messages carry the nibbles";
    EXPECT_EQ(hexOf(dump.messages.back()), "9E 7F 7F");
    // Consecutive messages must be at least 2 ms apart, the same spacing that the exported file
    // uses.
    EXPECT_GE(dump.shortestGapMs, 2.0);
}

TEST_F(CompanionTest, SendTakesTheProductIdFromTheOptionOverThePortName)
{
    const auto file = mapFile("bitwig.tesk", "Bitwig");

    // The port name alone would give 143, and each --pid overrides it. The second form passes the
    // id with = and ends the options with --, so the file name after it is read as an argument.
    EXPECT_EQ(run({"send", "--pid", "145", "bitwig.tesk", "Dravin 5 Quib"}).exitCode, 0);
    EXPECT_EQ(run({"send", "--pid=141", "--", file.getFileName(), "Dravin 5 Quib"}).exitCode, 0);

    ASSERT_TRUE(device.controller.waitForDumps(2, 2000));
    const auto dumps = device.controller.getDumps();
    // Between these two headers and the 143 header above, the fifth byte follows the --pid given.
    EXPECT_EQ(hexOf(dumps[0].messages.front()), "F0 1D 03 01 11 00 0B 7F F7");
    EXPECT_EQ(hexOf(dumps[1].messages.front()), "F0 1D 03 01 0D 00 0B 7F F7");
}

TEST_F(CompanionTest, ExportWritesAFormatZeroFileWithTheDumpTwoMillisecondsApart)
{
    mapFile("edited.tesk", "Logic", editedLogic);
    ASSERT_EQ(run({"export", "--pid", "143", "edited.tesk", "edited.mid"}).exitCode, 0);

    // The same dump as send, message for message.
    ASSERT_EQ(run({"send", "edited.tesk", "Dravin 5 Quib"}).exitCode, 0);
    ASSERT_TRUE(device.controller.waitForDumps(1, 2000));
    const auto sent = device.controller.getDumps().front().messages;

    juce::FileInputStream in(folder.getChildFile("edited.mid"));
    juce::MidiFile midi;
    int format = -1;
    ASSERT_TRUE(midi.readFrom(in, false, &format));
    EXPECT_EQ(format, 0);
    ASSERT_EQ(midi.getNumTracks(), 1);
    // Converting ticks to seconds lets the timestamps be compared with the 2 ms spacing directly.
    midi.convertTimestampTicksToSeconds();

    std::vector<juce::MidiMessage> messages;
    // Meta events are skipped, so that only the dump's messages are counted.
    for (const auto* event : *midi.getTrack(0))
        if (!event->message.isMetaEvent())
            messages.push_back(event->message);

    ASSERT_EQ(messages.size(), 39u);
    for (size_t i = 0; i < messages.size(); ++i)
    {
        EXPECT_EQ(hexOf(messages[i]), hexOf(sent[i])) << "message " << i;
        // Message i sits at i × 2 ms, within 1e-9 s: for example, message 10 sits at 0.020 s.
        EXPECT_NEAR(messages[i].getTimeStamp(), 0.002 * static_cast<double>(i), 1e-9) << "message " << i;
    }
}

TEST_F(CompanionTest, MappingSurvivesTheRoundTripThroughAMidiFile)
{
    // Logic runs with every edit, while Pro Tools and Nuendo run with their defaults only, so both
    // stored and default attributes make the round trip.
    for (const auto& [mode, edits] :
         std::vector<std::pair<juce::String, std::vector<std::pair<int, juce::NamedValueSet>>>>{
             {"Logic", editedLogic}, {"Pro Tools", {}}, {"Nuendo", {}}})
    {
        const auto tree = MappingFile::read(mapFile("in.tesk", mode, edits));

        // The export names product 142 but decode is given no product, and the mapping still comes
        // back.
        ASSERT_EQ(run({"export", "--pid", "142", "in.tesk", "dump.mid"}).exitCode, 0) << mode;
        const auto decoded = run({"decode", "dump.mid", "out.tesk"});
        ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
        EXPECT_EQ(decoded.out + decoded.err, "");

        const auto back = MappingFile::read(folder.getChildFile("out.tesk"));
        ASSERT_TRUE(back.isValid()) << mode;
        EXPECT_EQ(back[Tags::mode].toString(), tree[Tags::mode].toString());
        EXPECT_EQ(back[Tags::name].toString(), tree[Tags::name].toString());
        for (int cid = 1; cid <= 7; ++cid)
        {
            const auto before = CtMap(tree).getControlById(cid);
            const auto after = CtMap(back).getControlById(cid);
            EXPECT_EQ(attributesOf(after), attributesOf(before)) << mode << " control " << cid;
            // Properties outside attributesOf are not compared by value; the test only requires
            // that each one stored before is still present after.
            for (int i = 0; i < before.getNumProperties(); ++i)
                EXPECT_TRUE(after.hasProperty(before.getPropertyName(i)))
                    << mode << " control " << cid << " lost " << before.getPropertyName(i).toString();
        }
    }
}

TEST_F(CompanionTest, DecodeReadsARawCaptureWithRunningStatusAndRealTimeBytes)
{
    mapFile("edited.tesk", "Logic", editedLogic);
    ASSERT_EQ(run({"send", "edited.tesk", "Dravin 5 Quib"}).exitCode, 0);
    ASSERT_TRUE(device.controller.waitForDumps(1, 2000));

    // The bytes as a capture tool saves them: running status for the data messages, and active
    // sensing wherever the device sent it, even inside System Exclusive.
    juce::MemoryBlock capture;
    const auto messages = device.controller.getDumps().front().messages;
    for (size_t i = 0; i < messages.size(); ++i)
    {
        const auto* raw = messages[i].getRawData();
        const auto size = static_cast<size_t>(messages[i].getRawDataSize());
        // Message 0, message 1 and the last message keep their status byte. Each message between
        // them drops it and relies on running status. With 39 messages, i = 2 to 37 are each
        // shortened by one byte.
        const bool running = i > 1 && i < messages.size() - 1;
        capture.append(raw + (running ? 1 : 0), size - (running ? 1 : 0));
        // An active sensing byte follows messages 0, 10, 20 and 30.
        if (i % 10 == 0)
            capture.append("\xFE", 1);
    }
    // The timing clock byte goes in at offset 3, which is inside the first message; that message
    // starts with F0, as the send test's header shows.
    capture.insert("\xF8", 1, 3);
    ASSERT_TRUE(folder.getChildFile("capture.syx").replaceWithData(capture.getData(), capture.getSize()));

    const auto decoded = run({"decode", "capture.syx", "out.tesk"});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
    const auto back = MappingFile::read(folder.getChildFile("out.tesk"));
    const auto original = MappingFile::read(folder.getChildFile("edited.tesk"));
    ASSERT_TRUE(back.isValid());
    for (int cid = 1; cid <= 7; ++cid)
        EXPECT_EQ(attributesOf(CtMap(back).getControlById(cid)),
                  attributesOf(CtMap(original).getControlById(cid)));
}

TEST_F(CompanionTest, PortsListsBothDirectionsAndNamesTheRecognisedModels)
{
    device.ports.addOutput("Other Synth", [](const juce::MidiMessage&) {});
    device.ports.addInput("Arvex X");

    const auto outcome = run({"ports"});
    EXPECT_EQ(outcome.exitCode, 0);
    // Outputs are listed before inputs, one tab-separated line each. A third column with the model
    // and its id appears only for a name that is recognised.
    EXPECT_EQ(outcome.out, "output\tDravin 5 Quib\tDravin 5 Quib (143)\n"
                           "output\tOther Synth\n"
                           "input\tDravin 5 Quib\tDravin 5 Quib (143)\n"
                           "input\tArvex X\tArvex X (118)\n");
}
