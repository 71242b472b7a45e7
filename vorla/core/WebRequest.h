#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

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
        // The whole request, redirects and body included, ends after this long.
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

        bool succeeded() const { return received && status >= 200 && status <= 299; }
    };

    // Sends the request and copies the body to `body` (may be null with statusOnly). `cancelled`
    // ends it within curl's progress interval (at most about a second) when it turns true.
    static Answer get(const juce::URL& url, const Options& options, juce::OutputStream* body,
                      const std::atomic<bool>& cancelled);
};
} // namespace vorla
