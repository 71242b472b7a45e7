#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <thread>

namespace vorla
{
// One firmware upgrade at a time on this machine. The wizard (from its upgrade request until its
// closing reset) and the companion's upgrade hold this lock: a Unix socket bound under one name in
// Linux's abstract namespace, "dravin-quib-tesk-upgrade", which every process of the program on the
// machine shares. There is no file, so nothing planted in a shared folder can stand in for the lock
// or be written through it, and the kernel lets go of the name with the holder's process, however
// that ends. A refused caller connects to the holder: the kernel tells it which process and user
// hold the name (SO_PEERCRED), and the holder answers what it is.
class UpgradeLock
{
public:
    ~UpgradeLock();
    UpgradeLock(const UpgradeLock&) = delete;
    UpgradeLock& operator=(const UpgradeLock&) = delete;

    struct Refusal
    {
        // What stands in the way, e.g. "another firmware upgrade is running on this computer
        // (tesk upgrade, process 42)".
        juce::String reason;
        // What the user can do about it, e.g. "one upgrade at a time: wait until it has ended".
        juce::String remedy;
        bool upgradeRunning = false;
    };

    // Takes the lock at once for `holder` (a short description such as "tesk upgrade"), or returns
    // null with `refusal` saying why. A holder that does not answer is waited on for a moment, and
    // one whose queue of callers is full (a flood of callers) for a few seconds.
    static std::unique_ptr<UpgradeLock> tryAcquire(const juce::String& holder, Refusal& refusal);

    static juce::String lockName();
    // Uses the abstract name `name` instead (an empty one restores the default), so that tests
    // running side by side each have a machine of their own.
    static void setLockNameForTesting(const juce::String& name);

private:
    // Listens on the bound socket and starts answering; null with `refusal` when that fails, the
    // socket closed.
    static std::unique_ptr<UpgradeLock> start(int listening, const juce::String& holder, Refusal& refusal);
    UpgradeLock(int listening, int stopEvent, int spare, const juce::String& holder);
    // Tells every caller that connects what holds the lock, until the stop event.
    void answerCallers(juce::String answer);

    int socketFd;
    int stopFd;
    // Held in reserve, so that a caller can still be answered when the process has no descriptor
    // left; -1 when there was none to hold.
    int spareFd;
    std::thread answering;
};

juce::String describe(const UpgradeLock::Refusal& refusal);
} // namespace vorla
