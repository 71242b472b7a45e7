/*
 * Downloads a firmware file on its own thread. The constructor starts the thread, and run() stores
 * failed before finished, so the getters report failure text only once the worker is done.
 * download() streams the body straight into the target file and updates the atomic progress
 * counters from curl's callback. It accepts the file on the server's end marker or on a matching
 * SHA-256. On any failure the target file is deleted.
 */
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
    // Cancelling first makes the transfer end at curl's next progress call, so the bounded join
    // can succeed.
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

juce::String FirmwareDownload::getFailure() const
{
    // Until finished is set the worker may still be writing failure, so empty is returned.
    return finished ? failure : juce::String();
}

juce::String FirmwareDownload::getServerFailure() const
{
    return finished ? serverFailure : juce::String();
}

bool FirmwareDownload::download()
{
    {
        juce::FileOutputStream out(target);
        // Writing starts at position 0, and truncation removes the tail of any longer earlier
        // file.
        if (out.failedToOpen() || !out.setPosition(0) || out.truncate().failed())
            return false;
        const auto answer = WebRequest::get(url, Network::downloadOptions(url, maxImageSize), &out, cancelled,
                                            [this](juce::int64 now, juce::int64 total)
                                            {
                                                received = now;
                                                length = total;
                                            });
        failure = answer.setUpFailure;
        serverFailure = answer.failure;
        if (!answer.succeeded())
            return false;
        if (!answer.endMarked && expectedSha256.isEmpty())
        {
            failure =
                "The server did not give the file's length, and the firmware list gives no SHA-256 for it, "
                "so a download cut short could not be told from a whole one.";
            return false;
        }
        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    // With no expected hash, success rests on the end marker checked above. The hex comparison
    // ignores case, so "AB12" matches "ab12".
    return expectedSha256.isEmpty() || juce::SHA256(target).toHexString().equalsIgnoreCase(expectedSha256);
}
} // namespace vorla
