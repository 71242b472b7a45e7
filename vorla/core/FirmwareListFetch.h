#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

namespace vorla
{
// Fetches a product's firmware list from the firmware server on a thread of its own, so that the
// message thread can poll it and stay responsive.
class FirmwareListFetch : private juce::Thread
{
public:
    explicit FirmwareListFetch(int pid);

    // Cancels and waits, bounded, for the fetch thread to end.
    ~FirmwareListFetch() override;

    bool isFinished() const { return finished; }

    // Meaningful once finished: what Product::fetchAvailableFirmwares gave, and the list it filled
    // (a tree of type FirmwareList::type without children when none came).
    const juce::Result& getResult() const { return result; }
    const juce::ValueTree& getList() const { return list; }
    // Meaningful once finished: curl's words for why the server failed, or empty.
    const juce::String& getServerFailure() const { return serverFailure; }

    // Ends the fetch soon, as an error; callable from any thread.
    void cancel() { cancelled = true; }

private:
    void run() override;

    const int pid;
    juce::ValueTree list;
    juce::Result result = juce::Result::ok();
    juce::String serverFailure;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
};
} // namespace vorla
