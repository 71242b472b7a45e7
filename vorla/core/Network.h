#pragma once

#include "vorla/core/WebRequest.h"

namespace vorla::Network
{
// The reachability test's limit for the connection and the start of the answer.
constexpr int connectionTimeoutMs = 4000;

// How long a list read or a file download may wait for the connection, and go without progress
// in the body, before it fails. curl takes a transfer below 100 bytes a second, averaged over the
// last 5 s, for no progress; so a body that stops after a burst fails up to 5 s later.
constexpr int defaultStallLimitMs = 10000;
int stallLimitMs();

// The longest a list read may take as a whole, however steadily it trickles. A file download has
// none: while it moves it runs until it ends or is cancelled.
constexpr int defaultDeadlineMs = 30000;
int deadlineMs();

// A cancelled transfer ends at curl's next progress call, within about a second; a thread that
// runs one is waited for at most this long.
constexpr int joinTimeoutMs = 5000;

// Shorten the limits for the tests (curl counts the stall limit in whole seconds); 0 restores the
// default.
void setStallLimitForTesting(int ms);
void setDeadlineForTesting(int ms);

// The limits of a list read from `address` whose body may be at most maxBytes long.
WebRequest::Options transferOptions(const juce::URL& address, juce::int64 maxBytes);
// The limits of a file download: a list read's, without its deadline.
WebRequest::Options downloadOptions(const juce::URL& address, juce::int64 maxBytes);

// A GET of the address within the reachability limit, without reading the body: succeeded() when it
// answers with a status from 200 to 299.
WebRequest::Answer canConnectToWebsite(const juce::URL& url, const std::atomic<bool>& cancelled);
} // namespace vorla::Network
