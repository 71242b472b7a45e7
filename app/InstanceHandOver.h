#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>

// Tells the running instance that the program was started again. JUCE's lock refuses a second
// launch, but on Linux JUCE never passes the news on, so the running instance listens on a named
// pipe keyed by the application's name and a refused launch writes its command line there, one
// line per launch. Every wait on either side is bounded.
namespace InstanceHandOver
{
// The pipe's name for an application name and the user running it.
juce::String pipeNameFor(const juce::String& appName);

// From a refused launch: hands `commandLine` to the running instance. False when no instance
// listens or the line could not be written within `timeoutMs` (plus at most 200 ms to find the pipe).
bool sendToRunningInstance(const juce::String& appName, const juce::String& commandLine, int timeoutMs);

// In the running instance: calls `onAnotherLaunch` on the message thread with the command line
// of every launch that was handed over, for as long as it exists.
class Listener final : private juce::Thread, private juce::AsyncUpdater
{
public:
    Listener(const juce::String& appName, std::function<void(const juce::String&)> onAnotherLaunch);
    ~Listener() override;

    // False when the pipe could not be created; launches are then refused without notice.
    bool isListening() const { return listening; }

private:
    void run() override;
    void handleAsyncUpdate() override;
    void deliver(const juce::MemoryBlock& line);

    juce::NamedPipe pipe;
    std::function<void(const juce::String&)> onAnotherLaunch;
    juce::CriticalSection lock;
    juce::StringArray received;
    bool listening = false;

    JUCE_DECLARE_NON_COPYABLE(Listener)
};

// Longest command line handed over, in characters; the rest is dropped so that every line goes
// through the pipe in one piece.
constexpr int maxCommandLineChars = 1000;
} // namespace InstanceHandOver
