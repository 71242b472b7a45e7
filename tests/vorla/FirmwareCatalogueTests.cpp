/*
 * Runs Product::fetchAvailableFirmwares and FirmwareListFetch against a loopback server that
 * serves a main and a special firmware list. Path prefixes make the server redirect, trickle,
 * stall, stay silent or answer wrongly. Before each test the fixture points FirmwareServer at that
 * server and shortens the network stall limit; TearDown sets the base address, stall limit and
 * deadline back to empty or 0. The tests check which path is requested, which entries are kept,
 * the error text of each failure, that a failure leaves the caller's tree unchanged, and that each
 * case ends within its bound. Timings are printed as "figure" lines.
 */
#include "tests/support/LoopbackFirmwareServer.h"
#include "vorla/core/FirmwareList.h"
#include "vorla/core/FirmwareListFetch.h"
#include "vorla/core/FirmwareServer.h"
#include "vorla/core/Network.h"
#include "vorla/core/Product.h"

#include <gtest/gtest.h>

#include <iostream>

using vorla::Product;

// The window over which curl averages its speed before its low-speed limit starts. It is added to
// the stall limit in the last test's bound.
constexpr double curlSpeedWindowSeconds = 5.0;

namespace
{
// Holds two entries for 141, one for 142, one for 79 and one with no pid at all, which the pid 0
// row expects to be kept.
const juce::String mainList = R"(<?xml version="1.0"?>
<firmwares>
  <firmware pid="141" name="first" version="1.0" fw="dravin3quib_1.0.bin"/>
  <firmware pid="142" name="second" version="1.1" fw="dravin4quib_1.1.bin"/>
  <firmware pid="141" name="third" version="1.2" fw="dravin3quib_1.2.bin"/>
  <firmware name="no pid" version="0.1" fw="unknown.bin"/>
  <firmware pid="79" name="stelm" version="2.0" fw="stelm_pro_ex_2.0.bin"/>
</firmwares>
)";

// Uses other element names than the main list. A later test checks that these names reach the
// caller's tree.
const juce::String specialList = R"(<list>
  <entry pid="94" name="special x" version="3.0" fw="stelm_pro_x_3.0.bin"/>
  <entry pid="130" name="special xs" version="3.1" fw="stelm_pro_xs_3.1.bin"/>
</list>
)";

juce::StringArray namesOf(const juce::ValueTree& list)
{
    juce::StringArray names;
    for (const auto& child : list)
        names.add(child.getProperty("name").toString());
    return names;
}

// The base address of the server with a path prefix that picks one of its behaviours.
juce::URL withPrefix(const juce::URL& base, const juce::String& prefix)
{
    // Appends the prefix to the base's text without its parameters; the file names are then
    // requested under that prefix.
    return juce::URL(base.toString(false) + prefix);
}

class FirmwareCatalogueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // An assertion in SetUp ends the test at once if the server could not listen.
        ASSERT_TRUE(server.isListening());
        server.addFile("firmware.xml", mainList);
        server.addFile("firmware-special.xml", specialList);
        vorla::FirmwareServer::setBaseAddressForTesting(server.baseUrl());
        vorla::Network::setStallLimitForTesting(stallLimitMs);
    }

    void TearDown() override
    {
        vorla::FirmwareServer::setBaseAddressForTesting({});
        vorla::Network::setStallLimitForTesting(0);
        vorla::Network::setDeadlineForTesting(0);
    }

    // Fetches into a tree of type "firmwares" and returns the result with the time it took.
    std::pair<juce::Result, double> fetch(int pid)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        auto result = Product::fetchAvailableFirmwares(pid, list);
        // The high-resolution counter's milliseconds, divided by 1000 into seconds.
        return {result, (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0};
    }

    static constexpr int stallLimitMs = 1000;
    LoopbackFirmwareServer server;
    juce::ValueTree list{"firmwares"};
};

TEST_F(FirmwareCatalogueTest, RefusesUnknownProductWithoutAnyRequest)
{
    // A pid too large or negative is refused before any request is made. The tree stays equal to
    // its copy, and after all three rows the server has logged nothing.
    for (const int pid : {2000, -1, -141})
    {
        const auto before = list.createCopy();
        const auto [result, seconds] = fetch(pid);
        EXPECT_EQ(result.getErrorMessage(), "Cannot fetch firmware details for Unknown product") << pid;
        EXPECT_TRUE(list.isEquivalentTo(before)) << pid;
    }
    EXPECT_TRUE(server.requestedPaths().isEmpty());
}

TEST_F(FirmwareCatalogueTest, ReadsTheSpecialListOnlyForStelmProXAndXs)
{
    // Pids 94 and 130 read the special list and the others the main one. Each fetch sends two
    // requests for the same path.
    const std::tuple<int, const char*, const char*> rows[] = {
        {94, "/firmware-special.xml", "special x"},
        {130, "/firmware-special.xml", "special xs"},
        {141, "/firmware.xml", "first"},
        {79, "/firmware.xml", "stelm"},
    };
    for (const auto& [pid, path, firstName] : rows)
    {
        const auto requestsBefore = server.requestedPaths().size();
        const auto [result, seconds] = fetch(pid);
        ASSERT_TRUE(result.wasOk()) << pid << ": " << result.getErrorMessage();
        EXPECT_EQ(namesOf(list)[0], firstName) << pid;

        // The reachability test, then the read.
        auto requests = server.requestedPaths();
        // The server's log grows across rows, so the requests of earlier rows are cut off first.
        requests.removeRange(0, requestsBefore);
        EXPECT_EQ(requests, juce::StringArray(path, path)) << pid;
    }
}

TEST_F(FirmwareCatalogueTest, KeepsOnlyTheProductsEntriesInServerOrder)
{
    const std::pair<int, juce::StringArray> rows[] = {
        {141, {"first", "third"}},
        {142, {"second"}},
        {0, {"no pid"}},
    };
    for (const auto& [pid, names] : rows)
    {
        // The tree is replaced for each row, so names from an earlier row cannot remain.
        list = juce::ValueTree("firmwares");
        const auto [result, seconds] = fetch(pid);
        ASSERT_TRUE(result.wasOk()) << pid << ": " << result.getErrorMessage();
        EXPECT_EQ(namesOf(list), names) << pid;
    }
}

TEST_F(FirmwareCatalogueTest, CallersTreeBecomesTheServersListWithItsAttributes)
{
    // The caller's tree takes the served list's root type, element names and attributes, not the
    // "firmwares" it started with.
    const auto [result, seconds] = fetch(130);
    ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ(list.getType().toString(), "list");
    ASSERT_EQ(list.getNumChildren(), 1);
    const auto entry = list.getChild(0);
    EXPECT_EQ(entry.getType().toString(), "entry");
    EXPECT_EQ(entry.getProperty("pid").toString(), "130");
    EXPECT_EQ(entry.getProperty("version").toString(), "3.1");
    EXPECT_EQ(entry.getProperty("fw").toString(), "stelm_pro_xs_3.1.bin");
}

TEST_F(FirmwareCatalogueTest, NoEntryForTheProductLeavesTheFetchedTreeEmpty)
{
    // Pid 145 is in neither list. The fetch fails with its own message and leaves an empty tree of
    // the original type.
    const auto [result, seconds] = fetch(145);
    EXPECT_EQ(result.getErrorMessage(), "No firmware matches in the server, please try again manually!");
    EXPECT_EQ(list.getType().toString(), "firmwares");
    EXPECT_EQ(list.getNumChildren(), 0);
}

TEST_F(FirmwareCatalogueTest, ALibcurlThatCannotBeSetUpIsToldForWhatItIs)
{
    // Set-up failure is switched off again right after the fetch, before any assertion, so later
    // tests are not affected. Either ending of the message is accepted, and no request reaches the
    // server.
    vorla::WebRequest::failSetUpForTesting(true);
    const auto [result, seconds] = fetch(141);
    vorla::WebRequest::failSetUpForTesting(false);
    EXPECT_TRUE(result.getErrorMessage().startsWith("The download library, libcurl "))
        << result.getErrorMessage();
    EXPECT_TRUE(result.getErrorMessage().endsWith(
                    "This program needs libcurl 7.85 or later: install a newer libcurl4.") ||
                result.getErrorMessage().endsWith("Reinstall libcurl4, or ask the administrator."))
        << result.getErrorMessage();
    EXPECT_TRUE(server.requestedPaths().isEmpty());
}

TEST_F(FirmwareCatalogueTest, RedirectOnceReachesTheList)
{
    // After one redirect, both the prefixed path and the plain one appear in the log.
    vorla::FirmwareServer::setBaseAddressForTesting(withPrefix(server.baseUrl(), "redirect-once/"));
    const auto [result, seconds] = fetch(141);
    ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ(namesOf(list), juce::StringArray("first", "third"));
    EXPECT_TRUE(server.requestedPaths().contains("/redirect-once/firmware.xml"));
    EXPECT_TRUE(server.requestedPaths().contains("/firmware.xml"));
}

TEST_F(FirmwareCatalogueTest, ASlowServerThatKeepsSendingDeliversTheList)
{
    vorla::Network::setStallLimitForTesting(0); // the program's own limit
    vorla::FirmwareServer::setBaseAddressForTesting(withPrefix(server.baseUrl(), "slow/"));
    const auto [result, seconds] = fetch(141);
    ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ(namesOf(list), juce::StringArray("first", "third"));
    // This test checks no time bound; it only prints how long the slow list took.
    std::cout << "[  figure  ] list from a slow server after " << juce::String(seconds, 2) << " s\n";
}

// Waits, bounded, until a fetch on its own thread has finished; the seconds it took from `startMs`.
double waitUntilFinished(const vorla::FirmwareListFetch& fetch, double startMs)
{
    // A 30 s bound makes a hung fetch fail the test instead of blocking it. The seconds are
    // returned even when the fetch never finished, which the callers then assert.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 30000.0;
    while (!fetch.isFinished() && juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::Thread::sleep(5);
    return (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0;
}

// A list that trickles in faster than the stall limit allows ends at the overall deadline.
TEST_F(FirmwareCatalogueTest, ATricklingListEndsAtTheDeadlineWithItsMessage)
{
    // A 2000 ms deadline ends a list that keeps arriving too slowly for the stall limit to stop
    // it. The fetch must end with "Error connecting to server" and an empty list of
    // FirmwareList::type.
    constexpr int deadlineMs = 2000;
    vorla::Network::setDeadlineForTesting(deadlineMs);
    vorla::FirmwareServer::setBaseAddressForTesting(withPrefix(server.baseUrl(), "trickle/"));
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const vorla::FirmwareListFetch fetch(141);
    const auto seconds = waitUntilFinished(fetch, start);
    ASSERT_TRUE(fetch.isFinished());
    EXPECT_EQ(fetch.getResult().getErrorMessage(), "Error connecting to server");
    EXPECT_EQ(fetch.getList().getType(), vorla::FirmwareList::type);
    EXPECT_EQ(fetch.getList().getNumChildren(), 0);
    std::cout << "[  figure  ] trickling list, deadline " << deadlineMs << " ms: ended after "
              << juce::String(seconds, 2) << " s\n";
}

// Cancelling ends a fetch that waits for an answer, at the reachability test or the read.
TEST_F(FirmwareCatalogueTest, CancelEndsARunningFetchSoon)
{
    vorla::Network::setStallLimitForTesting(0);
    // Cancelling waits for the number of requests in each row. A silent server is stuck on the
    // first request, the reachability test, and a trickling one on the second, the read.
    const std::tuple<const char*, const char*, int, const char*> rows[] = {
        // what, path prefix, requests sent when the fetch waits, message
        {"no answer", "silent/", 1, "The firmware server is currently unavailable."},
        {"a trickling list", "trickle/", 2, "Error connecting to server"},
    };
    for (const auto& [what, prefix, requests, message] : rows)
    {
        vorla::FirmwareServer::setBaseAddressForTesting(withPrefix(server.baseUrl(), prefix));
        const auto requestsBefore = server.requestedPaths().size();
        vorla::FirmwareListFetch fetch(141);

        // The init-capture copies the row's count into the lambda.
        const auto waiting = [&, r = requests]
        { return server.requestedPaths().size() - requestsBefore >= r; };
        // Polls every 10 ms for at most 3000 rounds, about 30 s.
        for (int i = 0; i < 3000 && !waiting(); ++i)
            juce::Thread::sleep(10);
        ASSERT_TRUE(waiting()) << what;
        // The fetch must still be running, so the time measured below is the time the cancel took.
        ASSERT_FALSE(fetch.isFinished()) << what;

        const auto start = juce::Time::getMillisecondCounterHiRes();
        fetch.cancel();
        const auto seconds = waitUntilFinished(fetch, start);
        ASSERT_TRUE(fetch.isFinished()) << what;
        EXPECT_EQ(fetch.getResult().getErrorMessage(), message) << what;
        EXPECT_LT(seconds, 3.0) << what;
        std::cout << "[  figure  ] list fetch cancelled (" << what << "): finished after "
                  << juce::String(seconds, 2) << " s\n";
    }
}

// Every failure, with the time it takes. The answer's start may take the reachability test's 4 s,
// the list's body the (shortened) stall limit, which curl rounds up to whole seconds and starts only
// once its speed, averaged over the last 5 s, has dropped below 100 bytes a second.
TEST_F(FirmwareCatalogueTest, FailuresGiveTheirMessagesWithinTheTimeLimits)
{
    const juce::String unavailable = "The firmware server is currently unavailable.";
    const juce::String notRead = "Error connecting to server";
    // The reachability bound comes from the connection timeout. The stall bound is 1 s plus curl's
    // 5 s window, 6 s in all, and 3 s of slack covers the rest of each fetch.
    const double reachabilityLimit = vorla::Network::connectionTimeoutMs / 1000.0;
    const double stallLimit = stallLimitMs / 1000.0 + curlSpeedWindowSeconds;
    const double slack = 3.0;

    // A second server over https, which the fetch must report as unavailable.
    LoopbackFirmwareServer httpsServer(LoopbackFirmwareServer::Scheme::https);
    ASSERT_TRUE(httpsServer.isListening());
    httpsServer.addFile("firmware.xml", mainList);

    // Failures before the list's body give the "unavailable" message and failures while reading it
    // give notRead. Quick failures are bounded by the slack alone.
    const std::tuple<const char*, juce::URL, juce::String, double> rows[] = {
        {"404", withPrefix(server.baseUrl(), "404/"), unavailable, slack},
        {"server down", LoopbackFirmwareServer::closedPortUrl(), unavailable, slack},
        {"self-signed https", httpsServer.baseUrl(), unavailable, slack},
        {"redirect loop", withPrefix(server.baseUrl(), "redirect-loop/"), unavailable, slack},
        {"not xml", withPrefix(server.baseUrl(), "not-xml/"), notRead, slack},
        {"truncated", withPrefix(server.baseUrl(), "truncated/"), notRead, slack},
        {"huge", withPrefix(server.baseUrl(), "huge/"), notRead, slack},
        {"no answer", withPrefix(server.baseUrl(), "silent/"), unavailable, reachabilityLimit + slack},
        {"headers, then nothing", withPrefix(server.baseUrl(), "stall/"), unavailable,
         reachabilityLimit + slack},
        {"half the list, then nothing", withPrefix(server.baseUrl(), "half-stall/"), notRead,
         stallLimit + slack},
    };
    for (const auto& [what, base, message, bound] : rows)
    {
        vorla::FirmwareServer::setBaseAddressForTesting(base);
        // A copy taken before the fetch lets the test show that a failure leaves the caller's tree
        // unchanged.
        const auto before = list.createCopy();
        const auto [result, seconds] = fetch(141);
        EXPECT_EQ(result.getErrorMessage(), message) << what;
        EXPECT_TRUE(list.isEquivalentTo(before)) << what;
        EXPECT_LT(seconds, bound) << what;
        std::cout << "[  figure  ] list, " << what << ": \"" << result.getErrorMessage() << "\" after "
                  << juce::String(seconds, 2) << " s\n";
    }
}
} // namespace
