#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace vorla
{
// Downloads a firmware file from the firmware server into a file, on a thread of its own, so that
// the message thread can poll it and stay responsive.
//
// Fails on a status outside 2xx, a body longer than the largest image (maxImageSize), a body cut
// short or stalled, a SHA-256 that does not match the one expected, a body whose end the server
// did not mark (no length, no chunks) when no SHA-256 is expected, since a download cut short could
// then not be told from a whole one, or cancel(); the target is then deleted. A download that
// moves has no deadline.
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
    // Once finished with an error: a sentence for the user when more is known than that the
    // download failed (libcurl could not be set up, the server did not mark the file's end), or
    // empty.
    juce::String getFailure() const;
    // Once finished with an error: curl's words for why the server failed, or empty.
    juce::String getServerFailure() const;

    // Bytes received so far, and the whole length (0 while not known). Any thread.
    juce::int64 getReceived() const { return received; }
    juce::int64 getLength() const { return length; }

    // Ends the download soon, as an error; callable from any thread.
    void cancel() { cancelled = true; }

private:
    void run() override;
    bool download();

    const juce::URL url;
    const juce::File target;
    const juce::String expectedSha256;
    std::atomic<bool> cancelled{false};
    std::atomic<juce::int64> received{0}, length{0};
    juce::String failure; // written before `finished`
    juce::String serverFailure;

    std::atomic<bool> failed{false};
    std::atomic<bool> finished{false};
};
} // namespace vorla
