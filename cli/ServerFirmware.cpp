/*
 * Gets a firmware image from the firmware server in two transfers, first the product's list and
 * then the file of one entry, each running on its own thread while waitFor keeps the message loop
 * turning. A failure of either comes back as a failed Result that names the address involved, and
 * listedName is set only on success.
 */
#include "cli/ServerFirmware.h"

#include "cli/Interruption.h"
#include "cli/Wording.h"

#include "vorla/core/FirmwareDownload.h"
#include "vorla/core/FirmwareList.h"
#include "vorla/core/FirmwareListFetch.h"
#include "vorla/core/FirmwareServer.h"
#include "vorla/core/Product.h"

#include <juce_events/juce_events.h>

namespace ServerFirmware
{
namespace
{
constexpr int pollMs = 10;

// Runs the message loop until the transfer on its own thread has finished; Ctrl-C cancels it.
template <typename Transfer> void waitFor(Transfer& transfer)
{
    // Ctrl-C is checked on every slice, so cancel may be called again until the transfer reports
    // that it has finished.
    while (!transfer.isFinished())
    {
        if (ScopedInterruption::raised())
            transfer.cancel();
        // runDispatchLoopUntil returns false when the loop has been told to stop; the sleep then
        // keeps the wait from spinning.
        if (!juce::MessageManager::getInstance()->runDispatchLoopUntil(pollMs))
            juce::Thread::sleep(pollMs);
    }
}
} // namespace

juce::Result download(int pid, const juce::String& version, const juce::File& target,
                      juce::String& listedName)
{
    vorla::FirmwareListFetch fetch(pid);
    waitFor(fetch);
    if (fetch.getResult().failed())
    {
        const auto listAddress = vorla::FirmwareServer::listAddressFor(pid).toString(false);
        // The server's own failure text is preferred over the generic message of the result.
        const auto why = fetch.getServerFailure().isNotEmpty() ? fetch.getServerFailure()
                                                               : fetch.getResult().getErrorMessage();
        return juce::Result::fail("cannot get the firmware list " + listAddress + ": " +
                                  Wording::asOwnLine(why));
    }
    const auto list = fetch.getList();

    juce::ValueTree entry;
    // The list's order decides: the first entry whose version matches, or the very first entry
    // when no version was asked for.
    for (const auto& child : list)
        if (version.isEmpty() || child[vorla::FirmwareList::version].toString() == version)
        {
            entry = child;
            break;
        }
    if (!entry.isValid())
        return juce::Result::fail("the firmware server lists no version " + version + " for the " +
                                  vorla::Product(pid).getName());

    // The entry's fw value is appended as text to the server's base address.
    const juce::URL url(vorla::FirmwareServer::getBaseAddress().toString(false) +
                        entry[vorla::FirmwareList::fw].toString());
    // The digest that the list gives for the entry is handed to the download.
    vorla::FirmwareDownload fileDownload(url, target, entry[vorla::FirmwareList::sha256].toString());
    waitFor(fileDownload);
    if (fileDownload.hadError())
    {
        const auto failure = fileDownload.getFailure().isNotEmpty() ? fileDownload.getFailure()
                                                                    : fileDownload.getServerFailure();
        return juce::Result::fail(
            "the download of " + url.toString(false) + " failed" +
            (failure.isNotEmpty() ? ": " + Wording::asOwnLine(failure) : juce::String()));
    }
    // Checked as a local file is, under the name the list gives it.
    listedName = url.getFileName();
    return juce::Result::ok();
}
} // namespace ServerFirmware
