/*
 * Fetches a product's firmware list and narrows it to that product's entries. A status-only probe
 * of the list address comes first. The body is then read under the transfer limits, capped at
 * BoundedXml::maxBytes. firmwaresFromListBody parses those bytes and filters the tree by each
 * child's pid attribute. The cancel flag reaches both requests, and serverFailure keeps curl's
 * words from whichever request ran last.
 */
#include "device/BoundedXml.h"
#include "vorla/core/FirmwareList.h"
#include "vorla/core/FirmwareListBody.h"
#include "vorla/core/FirmwareServer.h"
#include "vorla/core/Network.h"
#include "vorla/core/Product.h"

namespace vorla
{
namespace
{
// The list's body, read within the time limits and the size any sane list stays below.
WebRequest::Answer readListBody(const juce::URL& address, juce::MemoryOutputStream& body,
                                const std::atomic<bool>& cancelled)
{
    return WebRequest::get(address, Network::transferOptions(address, BoundedXml::maxBytes), &body,
                           cancelled);
}
} // namespace

juce::Result Product::fetchAvailableFirmwares(int pid, juce::ValueTree& list)
{
    // This overload cannot be cancelled, and it discards the server's failure text.
    const std::atomic<bool> neverCancelled{false};
    juce::String serverFailure;
    return fetchAvailableFirmwares(pid, list, neverCancelled, serverFailure);
}

juce::Result Product::fetchAvailableFirmwares(int pid, juce::ValueTree& list,
                                              const std::atomic<bool>& cancelled, juce::String& serverFailure)
{
    // A negative pid or Unknown fails before any network traffic.
    if (pid < 0 || pid == Unknown)
        return juce::Result::fail("Cannot fetch firmware details for Unknown product");

    const auto address = FirmwareServer::listAddressFor(pid);
    const auto reached = Network::canConnectToWebsite(address, cancelled);
    // A set-up failure is returned as it is, ahead of the generic message, and leaves
    // serverFailure untouched.
    if (reached.setUpFailure.isNotEmpty())
        return juce::Result::fail(reached.setUpFailure);
    // This is set even when the probe succeeds; the body read then overwrites it.
    serverFailure = reached.failure;
    if (!reached.succeeded())
        return juce::Result::fail("The firmware server is currently unavailable.");

    juce::MemoryOutputStream body;
    const auto read = readListBody(address, body, cancelled);
    if (read.setUpFailure.isNotEmpty())
        return juce::Result::fail(read.setUpFailure);
    serverFailure = read.failure;
    if (!read.succeeded())
        return juce::Result::fail("Error connecting to server");
    return firmwaresFromListBody(pid, body.getMemoryBlock(), list);
}

juce::Result firmwaresFromListBody(int pid, const juce::MemoryBlock& body, juce::ValueTree& list)
{
    const auto document = BoundedXml::parseBytes(body);
    if (document == nullptr)
        return juce::Result::fail("Error connecting to server");

    const auto fetched = juce::ValueTree::fromXml(*document);
    if (!fetched.isValid())
        return juce::Result::fail("Could not read server response");

    // The caller's tree is replaced only once the body has parsed into a valid tree; every earlier
    // failure leaves `list` as it was.
    list = fetched;
    // The loop walks backwards so that removing child i does not shift the indexes still to visit.
    // A child without a pid attribute reads as 0, so it survives only when pid is 0.
    for (int i = list.getNumChildren(); --i >= 0;)
        if (static_cast<int>(list.getChild(i).getProperty(FirmwareList::pid)) != pid)
            list.removeChild(i, nullptr);

    // A reachable server with no entry for the product gives FirmwareList::noMatch, which callers
    // can compare against.
    if (list.getNumChildren() == 0)
        return juce::Result::fail(FirmwareList::noMatch);
    return juce::Result::ok();
}
} // namespace vorla
