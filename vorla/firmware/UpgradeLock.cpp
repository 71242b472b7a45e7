#include "vorla/firmware/UpgradeLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorla
{
namespace
{
// How long a refused caller waits for the holder to write its name into an empty lock file.
constexpr juce::uint32 holderNameWaitMs = 1000;

juce::File& fileForTesting()
{
    static juce::File file;
    return file;
}

juce::String readAll(int fd)
{
    char buffer[512];
    const auto got = pread(fd, buffer, sizeof buffer - 1, 0);
    return juce::String::fromUTF8(buffer, got > 0 ? static_cast<int>(got) : 0).trim();
}
} // namespace

juce::File UpgradeLock::lockFile()
{
    if (fileForTesting() != juce::File())
        return fileForTesting();
    const juce::File varTmp("/var/tmp");
    return (varTmp.isDirectory() ? varTmp : juce::File("/tmp")).getChildFile("dravin-quib-tesk-upgrade.lock");
}

void UpgradeLock::setLockFileForTesting(const juce::File& file)
{
    fileForTesting() = file;
}

std::unique_ptr<UpgradeLock> UpgradeLock::tryAcquire(const juce::String& holder, juce::String& refusal)
{
    const auto path = lockFile().getFullPathName();
    // Every user must be able to take the lock after another: the file is made writable for all,
    // and never followed through a link planted in the shared folder.
    auto fd = open(path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0)
        fchmod(fd, 0666);
    else
        fd = open(path.toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
    {
        refusal = "the upgrade lock " + path + " cannot be opened (" + juce::String(std::strerror(errno)) +
                  "), so one upgrade at a time cannot be made sure of";
        return nullptr;
    }

    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        // A holder writes its name just after taking the lock, and empties the file just before
        // letting go: an empty file under a held lock is one of those two moments. Wait a little
        // for the name, or for the lock.
        auto running = readAll(fd);
        const auto giveUp = juce::Time::getMillisecondCounter() + holderNameWaitMs;
        while (running.isEmpty() && juce::Time::getMillisecondCounter() < giveUp)
        {
            juce::Thread::sleep(5);
            if (flock(fd, LOCK_EX | LOCK_NB) == 0)
                return takenBy(fd, holder);
            running = readAll(fd);
        }
        close(fd);
        refusal = "another firmware upgrade is running on this computer (" +
                  (running.isNotEmpty() ? running : juce::String("holder unknown")) + ")";
        return nullptr;
    }
    return takenBy(fd, holder);
}

std::unique_ptr<UpgradeLock> UpgradeLock::takenBy(int fd, const juce::String& holder)
{
    const auto text = holder + ", process " + juce::String(static_cast<int>(getpid()));
    if (ftruncate(fd, 0) == 0)
    {
        [[maybe_unused]] const auto written = pwrite(fd, text.toRawUTF8(), text.getNumBytesAsUTF8(), 0);
    }
    return std::unique_ptr<UpgradeLock>(new UpgradeLock(fd));
}

UpgradeLock::~UpgradeLock()
{
    [[maybe_unused]] const auto emptied = ftruncate(fd, 0);
    close(fd);
}
} // namespace vorla
