#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace vorla
{
// One firmware upgrade at a time on this machine. The wizard (from its upgrade request until its
// closing reset) and the companion's upgrade hold this lock, an advisory lock (flock) on one file
// that every process of the program shares: /var/tmp/dravin-quib-tesk-upgrade.lock (/tmp where
// there is no /var/tmp). The holder writes what it is into the file, so a refused one can name it.
// The lock goes with the holder's process, however that ends.
class UpgradeLock
{
public:
    ~UpgradeLock();
    UpgradeLock(const UpgradeLock&) = delete;
    UpgradeLock& operator=(const UpgradeLock&) = delete;

    // Takes the lock at once for `holder` (a short description such as "tesk upgrade"), or returns
    // null with `refusal` set to a sentence that names the upgrade already running.
    static std::unique_ptr<UpgradeLock> tryAcquire(const juce::String& holder, juce::String& refusal);

    static juce::File lockFile();
    // Puts the lock at `file` instead (an empty file restores the default), so that tests running
    // side by side each have their own machine.
    static void setLockFileForTesting(const juce::File& file);

private:
    explicit UpgradeLock(int descriptor) : fd(descriptor) {}
    // Writes the holder's name into the locked file and owns the descriptor from then on.
    static std::unique_ptr<UpgradeLock> takenBy(int fd, const juce::String& holder);
    int fd;
};
} // namespace vorla
