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
        target.replaceWithText(juce::String::repeatedString("stale ", 20000));
        const auto start = juce::Time::getMillisecondCounterHiRes();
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
    const std::pair<const char*, int> rows[] = {
        {"small.bin", 512},
        {"largest.bin", vorla::maxImageSize},
        {"no-length/largest.bin", vorla::maxImageSize},
        {"redirect-once/small.bin", 512},
    };
    for (const auto& [path, size] : rows)
    {
        const auto outcome = download(withPath(server.baseUrl(), path));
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
    vorla::Network::setStallLimitForTesting(0);
    target.replaceWithText("stale");
    FirmwareDownload running(withPath(server.baseUrl(), "half-stall/largest.bin"), target);

    // Cancel once the body has started to arrive and stopped.
    const auto seen = [this] { return server.requestedPaths().contains("/half-stall/largest.bin"); };
    for (int i = 0; i < 3000 && !seen(); ++i)
        juce::Thread::sleep(10);
    ASSERT_TRUE(seen());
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

// A body that keeps coming faster than the stall limit allows ends at the overall deadline.
TEST_F(FirmwareDownloadTest, ATricklingDownloadEndsAtTheDeadline)
{
    constexpr int deadlineMs = 2000;
    vorla::Network::setDeadlineForTesting(deadlineMs);
    const auto outcome = download(withPath(server.baseUrl(), "trickle/small.bin"));
    ASSERT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.error);
    EXPECT_FALSE(target.exists());
    std::cout << "[  figure  ] trickling download, deadline " << deadlineMs << " ms: error after "
              << juce::String(outcome.seconds, 2) << " s\n";
}
} // namespace
