/*
 * Runs Product::fetchAvailableFirmwares on its own thread with the member list, cancel flag and
 * serverFailure. finished is set only after result is stored, so a poller that sees finished can
 * read the result.
 */
#include "vorla/core/FirmwareListFetch.h"

#include "vorla/core/FirmwareList.h"
#include "vorla/core/Network.h"
#include "vorla/core/Product.h"

namespace vorla
{
FirmwareListFetch::FirmwareListFetch(int productId)
    : juce::Thread("Firmware list"), pid(productId), list(FirmwareList::type)
{
    startThread();
}

FirmwareListFetch::~FirmwareListFetch()
{
    cancel();
    stopThread(Network::joinTimeoutMs);
}

void FirmwareListFetch::run()
{
    result = Product::fetchAvailableFirmwares(pid, list, cancelled, serverFailure);
    finished = true;
}
} // namespace vorla
