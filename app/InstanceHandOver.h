#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One running instance of the program per user. The instance is the process that listens on a Unix
// socket in Linux's abstract namespace named for the application and the user's id; a later launch
// of the same user connects there and hands over its message (the files it names). There is no
// file, so nothing left in a shared folder can stand in for the instance, and the kernel lets go of
// the name with the process, however that ends. Both ends check the other's user id (SO_PEERCRED):
// a launch never hands its message to another user's process, and the instance reads nothing from
// one. The abstract namespace has no owners, so another user may bind this user's name first: the
// launch then moves on to the next of a few names, the same for every launch of the user.
namespace InstanceHandOver
{
// The first abstract name for `appName` and this user, e.g. "dravin-quib-tesk-instance-1000".
juce::String socketNameFor(const juce::String& appName);
// Uses `name` (plus the user's id) instead of the application's name, so that tests running side
// by side each have an instance of their own; an empty one restores the default.
void setSocketNameForTesting(const juce::String& name);

// How many names a launch tries before it gives up on names held by other users.
constexpr int namesPerUser = 8;
// Longest message handed over; a longer one reaches the instance as "too long".
constexpr size_t maxMessageBytes = 256 * 1024;

// In the running instance: calls `onAnotherLaunch` on the message thread with the message of every
// later launch of this user, or with nothing when the message was longer than maxMessageBytes.
class Listener final : private juce::Thread, private juce::AsyncUpdater
{
public:
    using Callback = std::function<void(const std::optional<std::string>&)>;
    // Takes over a bound and listening socket and an eventfd.
    Listener(int listeningSocket, int stopEvent, Callback onAnotherLaunch);
    ~Listener() override;

private:
    void run() override;
    void handleAsyncUpdate() override;
    void take(int caller);

    int socketFd;
    // Written to end the thread's wait.
    int stopEvent;
    Callback onAnotherLaunch;
    juce::CriticalSection lock;
    std::vector<std::optional<std::string>> received;

    JUCE_DECLARE_NON_COPYABLE(Listener)
};

struct Launch
{
    enum class Outcome
    {
        // This process is the user's instance; `listener` takes later launches.
        running,
        // The user's running instance took the message; this process ends.
        handedOver,
        // Neither: `problem` says why, in a sentence for the user.
        refused
    };
    Outcome outcome = Outcome::refused;
    std::unique_ptr<Listener> listener;
    juce::String problem;
};

// Makes this process the user's instance of `appName`, or hands `message` to the instance that
// runs, waiting for it at most `timeoutMs`.
Launch start(const juce::String& appName, const std::string& message, Listener::Callback onAnotherLaunch,
             int timeoutMs);
} // namespace InstanceHandOver
