#include "vorla/core/Network.h"

#include "vorla/core/WebRequest.h"

#include <atomic>

namespace vorla::Network
{
namespace
{
std::atomic<int> stallLimitForTesting{0};
}

int stallLimitMs()
{
    const auto forTesting = stallLimitForTesting.load();
    return forTesting > 0 ? forTesting : defaultStallLimitMs;
}

void setStallLimitForTesting(int ms)
{
    stallLimitForTesting = ms;
}

bool canConnectToWebsite(const juce::URL& url)
{
    WebRequest request(url, connectionTimeoutMs);
    return request.open() && request.hasSuccessStatus();
}
} // namespace vorla::Network
