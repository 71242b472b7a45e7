#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

namespace vorla
{
// One GET request to the firmware server through libcurl, with every wait and the body bounded.
class WebRequest
{
public:
    static constexpr int maxRedirects = 5;

    struct Options
    {
        // Schemes the address and every redirect may use, in curl's list form ("https", "http,https").
        juce::String protocols = "https";
        // The connection must stand within this time.
        int connectMs = 10000;
        // The transfer fails once it has stayed below 100 bytes a second for this long (curl counts
        // whole seconds and averages the speed over the last 5 s).
        int stallMs = 10000;
        // The whole request, redirects and body included, ends after this long; 0: no deadline
        // (the stall limit and cancelling still end it).
        int deadlineMs = 30000;
        // A longer body fails; it is not read beyond this.
        juce::int64 maxBytes = 1 << 20;
        // Ends the request at the first byte of the body, once the status is known.
        bool statusOnly = false;
    };

    struct Answer
    {
        bool received = false; // the answer came whole (or, with statusOnly, its status did)
        int status = 0;
        // Whether the body's end was marked (a length, chunks or HTTP/2 frames), so that a body cut
        // short would have failed. Without, only the closing connection ended it.
        bool endMarked = false;
        // Set when libcurl could not be set up for the request, which was then never sent: says
        // so, for the user.
        juce::String setUpFailure;
        // Set when the request was sent and failed: why, in curl's own words, which name the host
        // where it matters ("Failed to connect to host port 443 ...", "Could not resolve host: ...",
        // "The requested URL returned error: 404"). Empty when it succeeded or was cancelled.
        juce::String failure;

        bool succeeded() const { return received && status >= 200 && status <= 299; }
    };

    // Sends the request and copies the body to `body` (may be null with statusOnly). `cancelled`
    // ends it within curl's progress interval (at most about a second) when it turns true.
    // `progress`, when given, is called on the request's thread as the body arrives (bytes so far,
    // and the whole length or 0 when not known).
    static Answer get(const juce::URL& url, const Options& options, juce::OutputStream* body,
                      const std::atomic<bool>& cancelled,
                      const std::function<void(juce::int64, juce::int64)>& progress = {});

    // Makes every request fail to set up, as with a libcurl older than this program needs.
    static void failSetUpForTesting(bool fail);
};
} // namespace vorla
