#pragma once

#include <juce_core/juce_core.h>

namespace vorla::Network
{
// The reachability test's connection time-out, also its limit for the answer to start.
constexpr int connectionTimeoutMs = 4000;

// How long a list read or a file download may wait for the connection and the answer, and go
// without progress in the body, before it fails. curl takes a transfer below 100 bytes a second,
// averaged over the last 5 s, for no progress; so a body that stops after a burst fails up to 5 s later.
constexpr int defaultStallLimitMs = 10000;
int stallLimitMs();

// Shortens the stall limit (curl counts it in whole seconds); 0 restores the default.
void setStallLimitForTesting(int ms);

// True when a GET of the address answers with a status from 200 to 299.
bool canConnectToWebsite(const juce::URL& url);
} // namespace vorla::Network
