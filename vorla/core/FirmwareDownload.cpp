#include "vorla/core/FirmwareDownload.h"

#include "vorla/core/Network.h"
#include "vorla/firmware/UpgradeMessages.h"

#include <juce_cryptography/juce_cryptography.h>

namespace vorla
{
namespace
{
// A cancelled request ends within curl's one-second poll; this only bounds the wait if it does not.
constexpr int joinTimeoutMs = 5000;
} // namespace

FirmwareDownload::FirmwareDownload(const juce::URL& url, const juce::File& targetFile,
                                   const juce::String& expectedHash)
    : juce::Thread("Firmware download"), request(url, Network::stallLimitMs()), target(targetFile),
      expectedSha256(expectedHash.trim())
{
    startThread();
}

FirmwareDownload::~FirmwareDownload()
{
    cancel();
    stopThread(joinTimeoutMs);
}

void FirmwareDownload::run()
{
    const auto succeeded = download();
    if (!succeeded)
        target.deleteFile();
    failed = !succeeded;
    finished = true;
}

bool FirmwareDownload::download()
{
    if (!request.open() || !request.hasSuccessStatus())
        return false;

    {
        juce::FileOutputStream out(target);
        if (out.failedToOpen() || !out.setPosition(0) || out.truncate().failed())
            return false;
        if (!request.readBody(out, maxImageSize))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    return expectedSha256.isEmpty() || juce::SHA256(target).toHexString().equalsIgnoreCase(expectedSha256);
}
} // namespace vorla
