#include "tests/cli/CompanionFixture.h"

TEST_F(CompanionTest, CheckAcceptsImagesWithinTheSizeLimitsQuietlyAndRefusesTheOthersWithTheReason)
{
    const std::tuple<const char*, const char*, size_t, int> cases[] = {
        {"143", "dravin_5_quib_2.0.bin", 512, 0},  {"143", "dravin_5_quib_2.0.bin", 63487, 0},
        {"143", "dravin_5_quib_2.0.bin", 511, 1},  {"143", "dravin_5_quib_2.0.bin", 63488, 1},
        {"112", "dravin_4s_1.2.bin", 4096, 0},     {"112", "dravin_4s_vst_1.2.bin", 4096, 1},
        {"134", "dravin_4s_vst_1.2.bin", 4096, 0}, {"134", "dravin_4s_1.2.bin", 4096, 1},
    };

    for (const auto& [pid, name, size, exitCode] : cases)
    {
        juce::MemoryBlock image(size, true);
        folder.getChildFile(name).replaceWithData(image.getData(), image.getSize());

        const auto outcome = run({"check", "--pid", pid, name});
        EXPECT_EQ(outcome.exitCode, exitCode) << pid << " " << name << " " << size;
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err.empty(), exitCode == 0) << outcome.err;
        folder.getChildFile(name).deleteFile();
    }
}
