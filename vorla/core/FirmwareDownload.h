#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace vorla
{
// Downloads a firmware file from the firmware server into a file, on a thread of its own, so that
// the message thread can poll it and stay responsive.
//
// Fails on a status outside 2xx, a body longer than the largest image (maxImageSize), a body cut
// short, stalled or past the deadline, a SHA-256 that does not match the one expected, or cancel();
// the target is then deleted.
class FirmwareDownload : private juce::Thread
{
public:
    // expectedSha256: hex digits in either case; empty when the list gives none.
    FirmwareDownload(const juce::URL& url, const juce::File& target, const juce::String& expectedSha256 = {});

    // Cancels and waits, bounded, for the download thread to end.
    ~FirmwareDownload() override;

    bool isFinished() const { return finished; }

    // Meaningful once finished.
    bool hadError() const { return failed; }

    // Ends the download soon, as an error; callable from any thread.
    void cancel() { cancelled = true; }

private:
    void run() override;
    bool download();

    const juce::URL url;
    const juce::File target;
    const juce::String expectedSha256;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> failed{false};
    std::atomic<bool> finished{false};
};
} // namespace vorla
