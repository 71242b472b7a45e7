/*
 * Derives the curl limits for firmware-server requests. A list read gets connect and stall limits
 * plus an overall deadline, and a download has no deadline. The reachability probe uses one short
 * timeout for everything and does not read the body. Tests override the stall limit and the
 * deadline through atomics that are read on every call.
 */
#include "vorla/core/Network.h"

#include "vorla/core/FirmwareServer.h"

namespace vorla::Network
{
namespace
{
std::atomic<int> stallLimitForTesting{0};
std::atomic<int> deadlineForTesting{0};

int orDefault(const std::atomic<int>& forTesting, int standard)
{
    const auto value = forTesting.load();
    // A value of 0 or less means no override. For example, a testing limit of 2000 gives 2000,
    // while 0 gives the default 10000.
    return value > 0 ? value : standard;
}
} // namespace

int stallLimitMs()
{
    return orDefault(stallLimitForTesting, defaultStallLimitMs);
}

int deadlineMs()
{
    return orDefault(deadlineForTesting, defaultDeadlineMs);
}

void setStallLimitForTesting(int ms)
{
    stallLimitForTesting = ms;
}

void setDeadlineForTesting(int ms)
{
    deadlineForTesting = ms;
}

WebRequest::Options transferOptions(const juce::URL& address, juce::int64 maxBytes)
{
    WebRequest::Options options;
    options.protocols = FirmwareServer::allowedProtocols(address);
    options.connectMs = stallLimitMs();
    options.stallMs = stallLimitMs();
    options.deadlineMs = deadlineMs();
    options.maxBytes = maxBytes;
    return options;
}

WebRequest::Options downloadOptions(const juce::URL& address, juce::int64 maxBytes)
{
    auto options = transferOptions(address, maxBytes);
    // A deadline of 0 here means no overall limit, so a download that keeps moving runs until it
    // ends or is cancelled.
    options.deadlineMs = 0;
    return options;
}

WebRequest::Answer canConnectToWebsite(const juce::URL& url, const std::atomic<bool>& cancelled)
{
    WebRequest::Options options;
    options.protocols = FirmwareServer::allowedProtocols(url);
    options.connectMs = connectionTimeoutMs;
    options.stallMs = connectionTimeoutMs;
    options.deadlineMs = connectionTimeoutMs;
    // The probe only needs the status, so no body is read and no output stream is passed.
    options.statusOnly = true;
    return WebRequest::get(url, options, nullptr, cancelled);
}
} // namespace vorla::Network
