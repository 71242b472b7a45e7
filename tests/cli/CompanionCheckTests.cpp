/*
 * Runs the check command on zero-filled images written into the fixture's working folder, then
 * reads the exit code and both output streams. The first test probes the size limits with 143 and
 * the name rules with 112 and 134. The second test covers products that refuse no name, where a
 * mismatched name costs only a warning. Each case deletes its file before the next case runs, so
 * no name carries over.
 */
#include "tests/cli/CompanionFixture.h"

TEST_F(CompanionTest, CheckAcceptsImagesWithinTheSizeLimitsQuietlyAndRefusesTheOthersWithTheReason)
{
    // Sizes 512 and 63487 pass while 511 and 63488 fail, so both ends of the accepted range are
    // inclusive. For 112 and 134 the same 4096-byte image passes or fails by its name alone: one
    // takes the name with vst, the other the name without it.
    const std::tuple<const char*, const char*, size_t, int> cases[] = {
        {"143", "dravin_5_quib_2.0.bin", 512, 0},  {"143", "dravin_5_quib_2.0.bin", 63487, 0},
        {"143", "dravin_5_quib_2.0.bin", 511, 1},  {"143", "dravin_5_quib_2.0.bin", 63488, 1},
        {"112", "dravin_4s_1.2.bin", 4096, 0},     {"112", "dravin_4s_vst_1.2.bin", 4096, 1},
        {"134", "dravin_4s_vst_1.2.bin", 4096, 0}, {"134", "dravin_4s_1.2.bin", 4096, 1},
    };

    for (const auto& [pid, name, size, exitCode] : cases)
    {
        // The image is zero-filled, so only its size and its name can decide the result.
        juce::MemoryBlock image(size, true);
        folder.getChildFile(name).replaceWithData(image.getData(), image.getSize());

        const auto outcome = run({"check", "--pid", pid, name});
        EXPECT_EQ(outcome.exitCode, exitCode) << pid << " " << name << " " << size;
        EXPECT_EQ(outcome.out, "");
        // A refusal must explain itself on standard error, and an accepted image must leave
        // standard error empty, so an accepted check prints nothing at all.
        EXPECT_EQ(outcome.err.empty(), exitCode == 0) << outcome.err;
        folder.getChildFile(name).deleteFile();
    }
}

// The five models accept every file name, and the content of an image does not show its model: a
// name that names another product passes with a warning, one that names none or the same quietly.
TEST_F(CompanionTest, CheckWarnsWhereTheNameNamesAnotherModelThatItCannotRefuse)
{
    // Each warning first names the product that the file name points to, with its id, and then the
    // product asked for with --pid.
    const std::tuple<const char*, const char*, std::string> cases[] = {
        {"142", "dravin_5_quib_2.0.bin",
         "tesk: dravin_5_quib_2.0.bin: warning: the name names the Dravin 5 Quib (143), not the Dravin 4 "
         "Quib "
         "(142); for the Dravin 4 Quib no name is refused and the content does not show the model\n"},
        {"101", "Arvex X 1.2.bin",
         "tesk: Arvex X 1.2.bin: warning: the name names the Arvex X (118), not the Dravin 3 (101); for the "
         "Dravin 3 no name is refused and the content does not show the model\n"},
        {"143", "dravin_5_quib_2.0.bin", ""},
        {"142", "firmware.bin", ""},
        {"134", "dravin_4s_vst_1.2.bin", ""},
    };
    for (const auto& [pid, name, warning] : cases)
    {
        juce::MemoryBlock image(2048, true);
        folder.getChildFile(name).replaceWithData(image.getData(), image.getSize());
        const auto outcome = run({"check", "--pid", pid, name});
        // A warning never changes the exit code.
        EXPECT_EQ(outcome.exitCode, 0) << pid << " " << name;
        EXPECT_EQ(outcome.err, warning) << pid << " " << name;
        EXPECT_EQ(outcome.out, "");
        folder.getChildFile(name).deleteFile();
    }
}
