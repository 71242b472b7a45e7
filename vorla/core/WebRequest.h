#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace vorla
{
// One GET request to the firmware server, with every wait bounded and no step down from HTTPS.
//
// JUCE turns the time limit into curl's connection time-out and its limit for a transfer slower
// than 100 bytes a second, both rounded up to whole seconds; so neither a server that never answers
// nor one that stops sending mid-body holds the request much longer than the limit. Redirects are
// followed here rather than by curl, which would follow one from HTTPS to plain HTTP.
class WebRequest
{
public:
    static constexpr int maxRedirects = 5;

    WebRequest(const juce::URL& url, int timeLimitMs);
    ~WebRequest();

    // Sends the request, following up to maxRedirects redirects. False when no answer came: no
    // connection, a refused certificate, the time limit, a refused or endless redirect, or cancel().
    bool open();

    int getStatusCode() const { return statusCode; }
    bool hasSuccessStatus() const { return statusCode >= 200 && statusCode <= 299; }

    // Copies the body of an open request to `out`. False when it was cut short, stalled, cancelled,
    // could not be written, or is longer than maxBytes (the rest is then not read).
    bool readBody(juce::OutputStream& out, juce::int64 maxBytes);

    // Ends a running open() or readBody() soon; callable from any thread.
    void cancel();

    // Where a redirect from `from` with this Location header leads; an empty URL when it leads
    // away from HTTP and HTTPS, or from HTTPS to plain HTTP.
    static juce::URL redirectTarget(const juce::URL& from, const juce::String& location);

private:
    bool connect(const juce::URL& address);

    const juce::URL url;
    const int timeLimitMs;
    std::atomic<bool> cancelled{false};
    juce::CriticalSection streamLock; // held where the stream is replaced and where cancel() reaches it
    std::unique_ptr<juce::WebInputStream> stream;
    int statusCode = 0;
    juce::int64 contentLength = -1;
};
} // namespace vorla
