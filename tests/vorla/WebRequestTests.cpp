#include "tests/support/LoopbackFirmwareServer.h"
#include "vorla/core/WebRequest.h"

#include <gtest/gtest.h>

using vorla::WebRequest;

namespace
{
juce::URL withPath(const juce::URL& base, const juce::String& path)
{
    return juce::URL(base.toString(false) + path);
}

WebRequest::Options loopbackOptions(const juce::String& protocols = "http,https")
{
    WebRequest::Options options;
    options.protocols = protocols;
    options.connectMs = 2000;
    options.stallMs = 2000;
    options.deadlineMs = 10000;
    return options;
}

class WebRequestTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isListening());
        server.addFile("b.xml", "<list/>");
    }

    WebRequest::Answer get(const juce::URL& url, const WebRequest::Options& options,
                           juce::MemoryOutputStream& body)
    {
        return WebRequest::get(url, options, &body, neverCancelled);
    }

    LoopbackFirmwareServer server;
    const std::atomic<bool> neverCancelled{false};
};

// A Location that is only a query keeps the path it came from.
TEST_F(WebRequestTest, AQueryOnlyRedirectKeepsThePath)
{
    juce::MemoryOutputStream body;
    const auto answer = get(withPath(server.baseUrl(), "redirect-query/b.xml"), loopbackOptions(), body);
    EXPECT_TRUE(answer.succeeded());
    EXPECT_EQ(body.toString(), "<list/>");
    EXPECT_EQ(server.requestedPaths(),
              juce::StringArray("/redirect-query/b.xml", "/redirect-query/b.xml?v=2"));
}

// Only the schemes allowed are used, for the address and for every redirect, and a redirect chain
// ends after WebRequest::maxRedirects.
TEST_F(WebRequestTest, UsesOnlyTheAllowedSchemesAndAFewRedirects)
{
    const auto localFile = juce::File::createTempFile("webrequest");
    localFile.replaceWithText("local");

    const std::tuple<const char*, juce::URL, const char*, int> rows[] = {
        // what, address, schemes allowed, requests that reach the server
        {"plain http where only https is allowed", withPath(server.baseUrl(), "b.xml"), "https", 0},
        {"a local file", juce::URL(localFile), "http,https", 0},
        {"a redirect to a local file", withPath(server.baseUrl(), "redirect-file/b.xml"), "http,https", 1},
        {"a redirect loop", withPath(server.baseUrl(), "redirect-loop/b.xml"), "http,https",
         WebRequest::maxRedirects + 1},
    };
    for (const auto& [what, url, protocols, requests] : rows)
    {
        const auto before = server.requestedPaths().size();
        juce::MemoryOutputStream body;
        const auto answer = get(url, loopbackOptions(protocols), body);
        EXPECT_FALSE(answer.succeeded()) << what;
        EXPECT_EQ(body.getDataSize(), 0u) << what;
        EXPECT_EQ(server.requestedPaths().size() - before, requests) << what;
    }
    localFile.deleteFile();
}

// The reachability test reads the status and not the body, which here would go on for minutes.
TEST_F(WebRequestTest, StatusOnlyStopsAtTheBody)
{
    auto options = loopbackOptions();
    options.statusOnly = true;
    const auto answer =
        WebRequest::get(withPath(server.baseUrl(), "trickle/b.xml"), options, nullptr, neverCancelled);
    EXPECT_TRUE(answer.succeeded());
}
} // namespace
