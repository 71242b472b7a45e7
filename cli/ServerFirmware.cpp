#include "cli/ServerFirmware.h"

#include "cli/Interruption.h"

#include "vorla/core/FirmwareDownload.h"
#include "vorla/core/FirmwareList.h"
#include "vorla/core/FirmwareServer.h"
#include "vorla/core/Product.h"

#include <juce_events/juce_events.h>

namespace ServerFirmware
{
juce::Result download(int pid, const juce::String& version, const juce::File& target)
{
    juce::ValueTree list;
    if (const auto fetched = vorla::Product::fetchAvailableFirmwares(pid, list); fetched.failed())
        return fetched;

    juce::ValueTree entry;
    for (const auto& child : list)
        if (version.isEmpty() || child[vorla::FirmwareList::version].toString() == version)
        {
            entry = child;
            break;
        }
    if (!entry.isValid())
        return juce::Result::fail("the firmware server lists no version " + version + " for the " +
                                  vorla::Product(pid).getName());

    const juce::URL url(vorla::FirmwareServer::getBaseAddress().toString(false) +
                        entry[vorla::FirmwareList::fw].toString());
    vorla::FirmwareDownload fetch(url, target, entry[vorla::FirmwareList::sha256].toString());
    while (!fetch.isFinished())
    {
        if (ScopedInterruption::raised())
            fetch.cancel();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    if (fetch.hadError())
        return juce::Result::fail("the download of " + url.toString(false) + " failed");
    return juce::Result::ok();
}
} // namespace ServerFirmware
