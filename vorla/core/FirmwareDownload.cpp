#include "vorla/core/FirmwareDownload.h"

#include "vorla/core/Network.h"
#include "vorla/firmware/UpgradeMessages.h"

#include <juce_cryptography/juce_cryptography.h>

namespace vorla
{
FirmwareDownload::FirmwareDownload(const juce::URL& address, const juce::File& targetFile,
                                   const juce::String& expectedHash)
    : juce::Thread("Firmware download"), url(address), target(targetFile), expectedSha256(expectedHash.trim())
{
    startThread();
}

FirmwareDownload::~FirmwareDownload()
{
    cancel();
    stopThread(Network::joinTimeoutMs);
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
    {
        juce::FileOutputStream out(target);
        if (out.failedToOpen() || !out.setPosition(0) || out.truncate().failed())
            return false;
        if (!WebRequest::get(url, Network::transferOptions(url, maxImageSize), &out, cancelled).succeeded())
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    return expectedSha256.isEmpty() || juce::SHA256(target).toHexString().equalsIgnoreCase(expectedSha256);
}
} // namespace vorla
