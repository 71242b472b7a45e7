/*
 * Runs FirmwareDownload against loopback server files of 512 bytes, exactly maxImageSize and one
 * byte more. Their contents come from randomImage seeded by size, so a test can rebuild the
 * expected bytes. Each download starts over a target that holds stale text, and the test polls
 * isFinished while it runs. The tests check the byte-exact file, the error flag, that a failure
 * leaves no target file, the SHA-256 check, cancelling, destruction, progress and time bounds.
 * SetUp shortens the stall limit and creates a temporary folder; TearDown restores the limits and
 * deletes the folder.
 */
#include "tests/support/LoopbackFirmwareServer.h"
#include "vorla/core/FirmwareDownload.h"
#include "vorla/core/Network.h"
#include "vorla/firmware/UpgradeMessages.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

#include <iostream>

using vorla::FirmwareDownload;

namespace
{
juce::MemoryBlock randomImage(int size)
{
    // Seeding with the size makes each size give the same bytes every time. The tests compare a
    // download with a fresh randomImage of that size.
    juce::MemoryBlock image(static_cast<size_t>(size));
    juce::Random random(size);
    for (size_t i = 0; i < image.getSize(); ++i)
        image[i] = static_cast<char>(random.nextInt(256));
    return image;
}

juce::URL withPath(const juce::URL& base, const juce::String& path)
{
    return juce::URL(base.toString(false) + path);
}

struct Outcome
{
    bool finished = false;
    bool error = false;
    double seconds = 0;
};

// Waits, bounded, until the download says it has finished.
Outcome waitUntilFinished(const FirmwareDownload& download, double startMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 30000.0;
    while (!download.isFinished() && juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::Thread::sleep(5);
    // finished is false when the 30 s bound ran out. The seconds count from the caller's startMs.
    return {download.isFinished(), download.hadError(),
            (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0};
}

class FirmwareDownloadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isListening());
        folder.createDirectory();
        server.addFile("small.bin", randomImage(512));
        server.addFile("largest.bin", randomImage(vorla::maxImageSize));
        server.addFile("too-large.bin", randomImage(vorla::maxImageSize + 1));
        vorla::Network::setStallLimitForTesting(stallLimitMs);
    }

    void TearDown() override
    {
        vorla::Network::setStallLimitForTesting(0);
        vorla::Network::setDeadlineForTesting(0);
        folder.deleteRecursively();
    }

    // Downloads into a target that already holds something, so that a failure must clear it.
    Outcome download(const juce::URL& url, const juce::String& sha256 = {})
    {
        // 20000 repeats of "stale " put 120000 bytes in the target. A failure must remove the
        // file, and a success must leave nothing of this text beyond the image.
        target.replaceWithText(juce::String::repeatedString("stale ", 20000));
        const auto start = juce::Time::getMillisecondCounterHiRes();
        // The download is destroyed when this function returns, after the wait.
        FirmwareDownload running(url, target, sha256);
        return waitUntilFinished(running, start);
    }

    juce::MemoryBlock targetContent() const
    {
        juce::MemoryBlock data;
        target.loadFileAsData(data);
        return data;
    }

    static constexpr int stallLimitMs = 1000;
    LoopbackFirmwareServer server;
    juce::File folder{juce::File::createTempFile("fwdownload")};
    juce::File target{folder.getChildFile("image.bin")};
};

TEST_F(FirmwareDownloadTest, WritesTheImageByteExact)
{
    // Path, expected size, and whether to pass the SHA-256. The unannounced-length row passes it,
    // since without one such a download fails (see the test further down).
    const std::tuple<const char*, int, bool> rows[] = {
        {"small.bin", 512, false},
        {"largest.bin", vorla::maxImageSize, false},
        {"no-length/largest.bin", vorla::maxImageSize, true},
        {"redirect-once/small.bin", 512, false},
    };
    for (const auto& [path, size, withSha256] : rows)
    {
        const auto outcome =
            download(withPath(server.baseUrl(), path),
                     withSha256 ? juce::SHA256(randomImage(size)).toHexString() : juce::String());
        ASSERT_TRUE(outcome.finished) << path;
        EXPECT_FALSE(outcome.error) << path;
        EXPECT_TRUE(targetContent() == randomImage(size)) << path << ": " << target.getSize() << " bytes";
    }
}

// Every failure leaves no file behind, within the time limits: the shortened stall limit for the
// connection and the answer's start; for a body that stops, the limit starts only once curl's speed,
// averaged over the last 5 s, has dropped below 100 bytes a second.
TEST_F(FirmwareDownloadTest, FailuresLeaveNothingUsable)
{
    LoopbackFirmwareServer httpsServer(LoopbackFirmwareServer::Scheme::https);
    ASSERT_TRUE(httpsServer.isListening());
    httpsServer.addFile("small.bin", randomImage(512));

    // The connection bound is the shortened 1 s stall limit. A body that stops gets 1 s plus
    // curl's 5 s speed window, 6 s in all.
    const double connectionLimit = stallLimitMs / 1000.0;
    const double bodyLimit = connectionLimit + 5.0;
    const double slack = 3.0;
    const std::tuple<const char*, juce::URL, double> rows[] = {
        {"404", withPath(server.baseUrl(), "404/small.bin"), slack},
        {"missing file", withPath(server.baseUrl(), "absent.bin"), slack},
        {"one byte too many, announced", withPath(server.baseUrl(), "too-large.bin"), slack},
        {"one byte too many, unannounced", withPath(server.baseUrl(), "no-length/too-large.bin"), slack},
        {"endless body", withPath(server.baseUrl(), "huge/small.bin"), slack},
        {"truncated body", withPath(server.baseUrl(), "truncated/small.bin"), slack},
        {"redirect loop", withPath(server.baseUrl(), "redirect-loop/small.bin"), slack},
        {"self-signed https", withPath(httpsServer.baseUrl(), "small.bin"), slack},
        {"server down", withPath(LoopbackFirmwareServer::closedPortUrl(), "small.bin"), slack},
        {"no answer", withPath(server.baseUrl(), "silent/small.bin"), connectionLimit + slack},
        {"headers, then nothing", withPath(server.baseUrl(), "stall/small.bin"), connectionLimit + slack},
        {"half the body, then nothing", withPath(server.baseUrl(), "half-stall/small.bin"),
         bodyLimit + slack},
    };
    for (const auto& [what, url, bound] : rows)
    {
        const auto outcome = download(url);
        ASSERT_TRUE(outcome.finished) << what;
        EXPECT_TRUE(outcome.error) << what;
        EXPECT_FALSE(target.exists()) << what;
        EXPECT_LT(outcome.seconds, bound) << what;
        std::cout << "[  figure  ] download, " << what << ": error after " << juce::String(outcome.seconds, 2)
                  << " s\n";
    }
}

TEST_F(FirmwareDownloadTest, ChecksTheSha256WhenTheListGivesOne)
{
    const auto hash = juce::SHA256(randomImage(512)).toHexString();
    const auto url = withPath(server.baseUrl(), "small.bin");
    // Letter case of the hex text does not matter and an empty hash skips the check. A wrong hash,
    // even one differing in a single digit, gives an error and removes the file.
    const std::tuple<const char*, juce::String, bool> rows[] = {
        {"lower case", hash.toLowerCase(), false},
        {"upper case", hash.toUpperCase(), false},
        {"none", {}, false},
        {"another file's", juce::SHA256(randomImage(vorla::maxImageSize)).toHexString(), true},
        {"one digit off", hash.replaceSection(0, 1, hash[0] == '0' ? "1" : "0"), true},
    };
    for (const auto& [what, sha256, error] : rows)
    {
        const auto outcome = download(url, sha256);
        ASSERT_TRUE(outcome.finished) << what;
        EXPECT_EQ(outcome.error, error) << what;
        EXPECT_EQ(target.exists(), !error) << what;
    }
}

TEST_F(FirmwareDownloadTest, CancelEndsAStalledDownloadSoon)
{
    // Stall limit 0 leaves the program's own limit, so the quick end measured below comes from the
    // cancel.
    vorla::Network::setStallLimitForTesting(0);
    target.replaceWithText("stale");
    FirmwareDownload running(withPath(server.baseUrl(), "half-stall/largest.bin"), target);

    // Cancel once the body has started to arrive and stopped.
    const auto seen = [this] { return server.requestedPaths().contains("/half-stall/largest.bin"); };
    for (int i = 0; i < 3000 && !seen(); ++i)
        juce::Thread::sleep(10);
    ASSERT_TRUE(seen());
    // After the request is seen, 200 ms lets part of the body arrive and stop. The download must
    // still be running when cancelled.
    juce::Thread::sleep(200);
    ASSERT_FALSE(running.isFinished());

    const auto start = juce::Time::getMillisecondCounterHiRes();
    running.cancel();
    const auto outcome = waitUntilFinished(running, start);
    ASSERT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.error);
    EXPECT_FALSE(target.exists());
    EXPECT_LT(outcome.seconds, 3.0);
    std::cout << "[  figure  ] download cancelled: finished after " << juce::String(outcome.seconds, 2)
              << " s\n";
}

// Destroying a download whose body has started to arrive, and stopped, removes the partial file.
TEST_F(FirmwareDownloadTest, DestroyingARunningDownloadEndsItSoonAndRemovesThePartialFile)
{
    vorla::Network::setStallLimitForTesting(0);
    double start = 0;
    {
        FirmwareDownload running(withPath(server.baseUrl(), "half-stall/largest.bin"), target);
        // Waits until some bytes have reached the file. Leaving the block then destroys the
        // download, and the time is measured from that moment.
        const auto partial = [this] { return target.getSize() > 0; };
        for (int i = 0; i < 3000 && !partial(); ++i)
            juce::Thread::sleep(10);
        ASSERT_TRUE(partial());
        ASSERT_FALSE(running.isFinished());
        start = juce::Time::getMillisecondCounterHiRes();
    }
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    EXPECT_LT(seconds, 3.0);
    EXPECT_FALSE(target.exists());
    std::cout << "[  figure  ] download destroyed while stalled: gone after " << juce::String(seconds, 2)
              << " s\n";
}

// A slow but steady download runs past the list's deadline until it ends, its progress told on
// the way.
TEST_F(FirmwareDownloadTest, ASlowButSteadyDownloadRunsPastTheListsDeadline)
{
    constexpr int deadlineMs = 1000;
    // The deadline is 1000 ms, yet the slow download must run past it and finish without error.
    vorla::Network::setDeadlineForTesting(deadlineMs);
    // The server's first second without a byte stays within the ordinary stall limit.
    vorla::Network::setStallLimitForTesting(0);
    target.deleteFile();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    FirmwareDownload running(withPath(server.baseUrl(), "slow/small.bin"), target);
    juce::Array<juce::int64> seen;
    const auto giveUp = start + 30000.0;
    while (!running.isFinished() && juce::Time::getMillisecondCounterHiRes() < giveUp)
    {
        // Collects each distinct received count seen during the download. More than three values
        // show that progress came in steps.
        seen.addIfNotAlreadyThere(running.getReceived());
        juce::Thread::sleep(5);
    }
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    ASSERT_TRUE(running.isFinished());
    EXPECT_FALSE(running.hadError());
    EXPECT_GT(seconds, deadlineMs / 1000.0);
    EXPECT_TRUE(targetContent() == randomImage(512));
    EXPECT_EQ(running.getLength(), 512);
    EXPECT_GT(seen.size(), 3) << "progress came piece by piece";
    std::cout << "[  figure  ] slow download (list deadline " << deadlineMs << " ms): done after "
              << juce::String(seconds, 2) << " s\n";
}

// Without a length (or chunks) the end of the body is only the end of the connection, which a lost
// connection looks like too: such a download needs the list's SHA-256.
TEST_F(FirmwareDownloadTest, ABodyWhoseEndIsNotMarkedNeedsTheListsSha256)
{
    const auto hash = juce::SHA256(randomImage(512)).toHexString();
    // Without a length and without a hash the download fails. A cut body fails with or without a
    // hash, and no length with the right hash succeeds. getFailure must hold the length message
    // exactly in the rows without a hash and be empty in both rows with one.
    const std::tuple<const char*, juce::String, bool> rows[] = {
        {"no-length/small.bin", {}, true},
        {"cut/small.bin", {}, true},
        {"cut/small.bin", hash, true},
        {"no-length/small.bin", hash, false},
    };
    for (const auto& [path, sha256, error] : rows)
    {
        target.replaceWithText("stale");
        FirmwareDownload running(withPath(server.baseUrl(), path), target, sha256);
        const auto outcome = waitUntilFinished(running, juce::Time::getMillisecondCounterHiRes());
        ASSERT_TRUE(outcome.finished) << path;
        EXPECT_EQ(outcome.error, error) << path << " " << sha256;
        EXPECT_EQ(target.exists(), !error) << path << " " << sha256;
        EXPECT_EQ(running.getFailure(),
                  sha256.isEmpty()
                      ? "The server did not give the file's length, and the firmware list gives no "
                        "SHA-256 for it, so a download cut short could not be told from a whole one."
                      : "")
            << path << " " << sha256;
    }
}

// A libcurl that cannot be set up (older than the options need) is told as that, never as a
// server that is down, and nothing is sent.
TEST_F(FirmwareDownloadTest, ALibcurlThatCannotBeSetUpIsToldForWhatItIs)
{
    // Both downloads run while set-up fails: the fixture's helper gives the error flag, and the
    // second object is kept to read its failure text. Set-up is switched back on before the
    // checks, and the server must have logged no request.
    vorla::WebRequest::failSetUpForTesting(true);
    const auto outcome = download(withPath(server.baseUrl(), "small.bin"));
    FirmwareDownload running(withPath(server.baseUrl(), "small.bin"), target);
    waitUntilFinished(running, juce::Time::getMillisecondCounterHiRes());
    vorla::WebRequest::failSetUpForTesting(false);
    EXPECT_TRUE(outcome.error);
    EXPECT_TRUE(running.getFailure().startsWith("The download library, libcurl ")) << running.getFailure();
    EXPECT_TRUE(
        running.getFailure().contains("could not be set up (An unknown option was passed in to libcurl)"))
        << running.getFailure();
    EXPECT_TRUE(server.requestedPaths().isEmpty());
}
} // namespace
