/*
 * Holds the firmware server's base address, which tests can swap under a lock. The list address
 * and the allowed URL schemes are derived from it.
 */
#include "vorla/core/FirmwareServer.h"

#include "vorla/core/ProductIds.h"

namespace vorla::FirmwareServer
{
namespace
{
const juce::URL productionAddress{"https://firmware.vorla-audio.com/"};

juce::CriticalSection addressLock;
juce::URL addressForTesting;
} // namespace

juce::URL getBaseAddress()
{
    const juce::ScopedLock lock(addressLock);
    // An empty testing address falls back to the production address.
    return addressForTesting.isEmpty() ? productionAddress : addressForTesting;
}

juce::URL listAddressFor(int pid)
{
    // The two pids tested here read a separate list file; every other pid reads firmware.xml.
    return getBaseAddress().getChildURL(
        pid == PID_STELMPRO_X || pid == PID_STELMPRO_XS ? "firmware-special.xml" : "firmware.xml");
}

juce::String allowedProtocols(const juce::URL& address)
{
    const auto host = address.getDomain();
    // Plain HTTP is allowed only for these exact loopback host names.
    return host == "127.0.0.1" || host == "localhost" ? "http,https" : "https";
}

void setBaseAddressForTesting(const juce::URL& base)
{
    const juce::ScopedLock lock(addressLock);
    addressForTesting = base;
}
} // namespace vorla::FirmwareServer
