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
        const auto running = readAll(fd);
        close(fd);
        refusal = "another firmware upgrade is running on this computer (" +
                  (running.isNotEmpty() ? running : juce::String("holder unknown")) + ")";
        return nullptr;
    }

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
