/*
 * Checks SettingsFileSize::isWithinLimit against byte images of settings files with the three
 * heads JUCE's PropertiesFile writes: "CPRP" followed by gzip, "PROP" binary, and XML. The binary
 * and XML images are judged by their size on disk, the compressed ones by how far they inflate.
 * The second test puts a small file that inflates to 32 MiB where the settings are read. It checks
 * that the defaults are used, that the file is kept unchanged under a new extension, and that the
 * shut-down writes a file within the limit.
 */
#include "device/RegularFile.h"
#include "device/SettingsFileSize.h"
#include "tests/support/FreshDeviceManager.h"

namespace
{
// `content` gzip-compressed after the magic "CPRP", as JUCE writes a compressed settings file.
juce::MemoryBlock compressedSettings(const juce::MemoryBlock& content)
{
    juce::MemoryOutputStream out;
    // makeInt puts 'C' in the lowest byte and writeInt writes little-endian, so the file begins
    // with the four letters in order.
    out.writeInt(static_cast<int>(juce::ByteOrder::makeInt('C', 'P', 'R', 'P')));
    {
        // The inner scope matters: the compressor finishes its stream only when destroyed, before
        // the block is taken.
        juce::GZIPCompressorOutputStream zipped(out, 9);
        zipped.write(content.getData(), content.getSize());
    }
    return out.getMemoryBlock();
}

juce::MemoryBlock filled(size_t bytes, char c)
{
    juce::MemoryBlock block(bytes);
    std::memset(block.getData(), c, bytes);
    return block;
}

// The binary properties content of one key "modes" whose value is `valueBytes` letters.
juce::MemoryBlock modesValueOfSize(size_t valueBytes)
{
    juce::MemoryOutputStream out;
    // One key follows; each string ends with a zero byte, so 32 << 20 letters make a value of
    // 33,554,432 bytes.
    out.writeInt(1);
    out.writeString("modes");
    const auto letters = filled(valueBytes, 'a');
    out.write(letters.getData(), letters.getSize());
    out.writeByte(0);
    return out.getMemoryBlock();
}

juce::MemoryBlock withHead(const char* head, size_t totalBytes)
{
    auto block = filled(totalBytes, ' ');
    block.copyFrom(head, 0, std::strlen(head));
    return block;
}
} // namespace

using SettingsFileSizeTest = FreshDeviceManager;

TEST_F(SettingsFileSizeTest, LimitOnFileSizeAndInflatedSize)
{
    constexpr auto limit = static_cast<size_t>(SettingsFileSize::maxBytes);
    const struct
    {
        const char* name;
        juce::MemoryBlock bytes;
        bool withinLimit;
    } rows[] = {
        {"compressed, inflates to the limit", compressedSettings(filled(limit, 0)), true},
        {"compressed, inflates to one byte more", compressedSettings(filled(limit + 1, 0)), false},
        {"compressed, inflates to 32 MiB", compressedSettings(filled(32 << 20, 0)), false},
        {"compressed, not gzip at all", withHead("CPRP", 4096), true},
        {"binary, at the limit", withHead("PROP", limit), true},
        {"binary, one byte more", withHead("PROP", limit + 1), false},
        {"XML, at the limit", withHead("<PROPERTIES/>", limit), true},
        {"XML, one byte more", withHead("<PROPERTIES/>", limit + 1), false},
    };

    for (const auto& row : rows)
        EXPECT_EQ(SettingsFileSize::isWithinLimit(row.bytes), row.withinLimit) << row.name;
}

TEST_F(SettingsFileSizeTest, SettingsThatInflateToAHugeValueAreSetAsideAndTheDefaultsUsed)
{
    restartDeviceManager();
    const auto file = settingsFile();
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    const auto bomb = compressedSettings(modesValueOfSize(32 << 20));
    // Small on disk, so only the inflated size can exceed the limit.
    ASSERT_LT(static_cast<juce::int64>(bomb.getSize()), SettingsFileSize::maxBytes) << "small on disk";
    ASSERT_TRUE(file.replaceWithData(bomb.getData(), bomb.getSize()));

    orbek().restoreSettings();
    EXPECT_EQ(orbek().getModes().getNumChildren(), 4);
    EXPECT_EQ(orbek().getModes()["current"].toString(), "Nuendo");
    EXPECT_EQ(orbek().getPID(), 141);

    juce::MemoryBlock setAside;
    ASSERT_TRUE(file.withFileExtension(".conf.unreadable").loadFileAsData(setAside));
    EXPECT_TRUE(setAside == bomb) << "set aside unchanged, not destroyed";

    restartDeviceManager();
    const auto written = RegularFile::read(file, SettingsFileSize::maxBytes);
    EXPECT_TRUE(written.ok() && SettingsFileSize::isWithinLimit(written.bytes));
    orbek().restoreSettings();
    EXPECT_EQ(orbek().getModes().getNumChildren(), 4) << "the next start reads the file written at shut-down";
}
