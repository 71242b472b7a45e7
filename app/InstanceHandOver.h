#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>

// Tells the running instance that the program was started again. JUCE's lock refuses a second
// launch, but on Linux JUCE never passes the news on, so the running instance listens on a FIFO in
// /tmp keyed by the application's name and the user running it, and a refused launch writes its
// command line there, one line per launch. Only a FIFO of this user's that nobody else can write
// is read or written. The listener sleeps until a launch writes; a launch waits a bounded time.
namespace InstanceHandOver
{
// The pipe's name for an application name and the user running it.
juce::String pipeNameFor(const juce::String& appName);

// From a refused launch: hands `commandLine` to the running instance. False when no instance
// listens or the line could not be written within `timeoutMs`.
bool sendToRunningInstance(const juce::String& appName, const juce::String& commandLine, int timeoutMs);

// In the running instance: calls `onAnotherLaunch` on the message thread with the command line
// of every launch that was handed over, for as long as it exists.
class Listener final : private juce::Thread, private juce::AsyncUpdater
{
public:
    Listener(const juce::String& appName, std::function<void(const juce::String&)> onAnotherLaunch);
    ~Listener() override;

    // False when the pipe could not be made or is not this user's alone; launches are then
    // refused without notice.
    bool isListening() const { return readEnd >= 0; }

private:
    void run() override;
    void handleAsyncUpdate() override;
    void deliver(const juce::MemoryBlock& line);

    juce::String inPath, outPath;
    int readEnd = -1;
    // Written to end the thread's wait.
    int stopEvent = -1;
    std::function<void(const juce::String&)> onAnotherLaunch;
    juce::CriticalSection lock;
    juce::StringArray received;

    JUCE_DECLARE_NON_COPYABLE(Listener)
};

// Longest command line handed over, in characters; the rest is dropped so that every line goes
// through the pipe in one piece.
constexpr int maxCommandLineChars = 1000;
} // namespace InstanceHandOver
