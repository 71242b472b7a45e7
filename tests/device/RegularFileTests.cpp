/*
 * Checks that RegularFile::read returns contents only for regular files, following links, and only
 * up to its limit, with a Status for every other case. It also checks that BoundedXml::parseFile
 * yields nothing for any of them. Each Case makes one path in a fresh temporary folder and names
 * the status and byte count expected.
 */
#include "device/BoundedXml.h"
#include "device/RegularFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct Case
{
    const char* name;
    std::function<void(const juce::File&)> make;
    RegularFile::Status status;
    size_t bytes;
};

void write(const juce::File& file, size_t bytes)
{
    // The true argument zero-fills the block, so the files hold no text.
    juce::MemoryBlock block(bytes, true);
    ASSERT_TRUE(file.replaceWithData(block.getData(), block.getSize()));
}

void link(const juce::File& file, const char* target)
{
    ASSERT_EQ(::symlink(target, file.getFullPathName().toRawUTF8()), 0);
}

// Reads `file` on another thread. If that has not ended within a bound (a reader waiting for a
// FIFO's writer), the FIFO is opened and closed for writing so that the read ends and the test
// fails instead of hanging.
RegularFile::Contents readWithinBound(const juce::File& file, juce::int64 limit)
{
    auto reading = std::async(std::launch::async, [&] { return RegularFile::read(file, limit); });
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
    {
        ADD_FAILURE() << "the read of " << file.getFileName() << " did not end";
        // A non-blocking open for writing succeeds only while the FIFO has a reader, and gives the
        // blocked read a writer; get then waits for the read to end.
        const int fd = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    return reading.get();
}
} // namespace

TEST(RegularFile, ReadsOnlyRegularFilesWithinTheLimit)
{
    const juce::TemporaryFile folder;
    ASSERT_TRUE(folder.getFile().createDirectory());
    constexpr juce::int64 limit = 4096;

    using S = RegularFile::Status;
    // With the limit of 4096, a file of exactly 4096 bytes is read and 4097 gives tooLarge with no
    // bytes; links to devices count as not regular, while a link to a regular file reads its 10
    // bytes.
    const Case cases[] = {
        {"empty", [](const auto& f) { ASSERT_TRUE(f.create()); }, S::ok, 0},
        {"at the limit", [](const auto& f) { write(f, limit); }, S::ok, limit},
        {"one byte more", [](const auto& f) { write(f, limit + 1); }, S::tooLarge, 0},
        {"missing", [](const auto&) {}, S::missing, 0},
        {"a folder", [](const auto& f) { ASSERT_TRUE(f.createDirectory()); }, S::notRegular, 0},
        {"a FIFO", [](const auto& f) { ASSERT_EQ(::mkfifo(f.getFullPathName().toRawUTF8(), 0600), 0); },
         S::notRegular, 0},
        {"a link to /dev/zero", [](const auto& f) { link(f, "/dev/zero"); }, S::notRegular, 0},
        {"a link to /dev/null", [](const auto& f) { link(f, "/dev/null"); }, S::notRegular, 0},
        {"a link to a regular file",
         [&](const auto& f)
         {
             // The relative target resolves from the link's own folder, which is this same
             // temporary folder.
             write(folder.getFile().getChildFile("target"), 10);
             link(f, "target");
         },
         S::ok, 10},
    };

    int n = 0;
    for (const auto& c : cases)
    {
        const auto file = folder.getFile().getChildFile("case" + juce::String(n++) + ".tesk");
        c.make(file);
        const auto contents = readWithinBound(file, limit);
        EXPECT_EQ(contents.status, c.status) << c.name;
        EXPECT_EQ(contents.bytes.getSize(), c.bytes) << c.name;
        // None of the contents is XML: each is empty, zero bytes or not read at all.
        EXPECT_EQ(BoundedXml::parseFile(file), nullptr) << c.name;
    }
}
