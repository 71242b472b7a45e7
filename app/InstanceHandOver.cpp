#include "app/InstanceHandOver.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace InstanceHandOver
{
namespace
{
// A line longer than this (only from something else writing to the pipe) is cut into pieces.
constexpr size_t maxLineBytes = 4096;

// Launches write to "<base>_in", which the running instance reads. Earlier releases' launches
// also open "<base>_out" before they write, so the listener makes it as well, and never uses it.
juce::String fifoBase(const juce::String& appName)
{
    return "/tmp/" + juce::File::createLegalFileName(pipeNameFor(appName));
}

bool isOwnFifo(const struct stat& st)
{
    return S_ISFIFO(st.st_mode) && st.st_uid == geteuid();
}

// Opens `path` only when it is a FIFO of this user's, which from then on only this user can write
// (an earlier release made it writable by the group where the umask allowed).
int openOwnFifo(const juce::String& path, int flags)
{
    const int fd = ::open(path.toRawUTF8(), flags | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    struct stat st
    {
    };
    if (fstat(fd, &st) != 0 || !isOwnFifo(st) ||
        ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && fchmod(fd, S_IRUSR | S_IWUSR) != 0))
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool makeFifo(const juce::String& path)
{
    return mkfifo(path.toRawUTF8(), S_IRUSR | S_IWUSR) == 0 || errno == EEXIST;
}

// Removes a FIFO of this user's, left by this listener or by an instance that crashed.
void removeOwnFifo(const juce::String& path)
{
    struct stat st
    {
    };
    if (lstat(path.toRawUTF8(), &st) == 0 && isOwnFifo(st))
        unlink(path.toRawUTF8());
}

bool waitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    return poll(&p, 1, timeoutMs) > 0;
}
} // namespace

juce::String pipeNameFor(const juce::String& appName)
{
    // Per user, like JUCE's own single-instance lock: another user's instance is another program.
    return appName.removeCharacters(" ") + "-" + juce::SystemStats::getLogonName() + "-instance";
}

bool sendToRunningInstance(const juce::String& appName, const juce::String& commandLine, int timeoutMs)
{
    // Without a reader the open fails at once (ENXIO): nobody listens.
    const int fd = openOwnFifo(fifoBase(appName) + "_in", O_WRONLY);
    if (fd < 0)
        return false;

    const auto line = commandLine.substring(0, maxCommandLineChars).replaceCharacters("\r\n", "  ") + "\n";
    const auto size = line.getNumBytesAsUTF8();
    // A line is shorter than PIPE_BUF, so it goes in whole or not at all, never mixed with another
    // launch's.
    const auto deadline =
        juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(std::max(0, timeoutMs));
    bool written = false;
    for (;;)
    {
        written = ::write(fd, line.toRawUTF8(), size) == static_cast<ssize_t>(size);
        const auto now = juce::Time::getMillisecondCounter();
        if (written || errno != EAGAIN || now >= deadline)
            break;
        waitFor(fd, POLLOUT, static_cast<int>(deadline - now));
    }
    ::close(fd);
    return written;
}

Listener::Listener(const juce::String& appName, std::function<void(const juce::String&)> callback)
    : juce::Thread("instance hand-over"), inPath(fifoBase(appName) + "_in"),
      outPath(fifoBase(appName) + "_out"), onAnotherLaunch(std::move(callback))
{
    // A pipe left behind by an instance that crashed is taken over.
    if (!makeFifo(inPath) || !makeFifo(outPath))
        return;
    // Open for writing as well, so that the pipe never reads as closed between two launches.
    readEnd = openOwnFifo(inPath, O_RDWR);
    if (readEnd < 0)
        return;
    stopEvent = eventfd(0, EFD_CLOEXEC);
    if (stopEvent < 0)
    {
        ::close(std::exchange(readEnd, -1));
        return;
    }
    startThread();
}

Listener::~Listener()
{
    if (stopEvent >= 0)
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(stopEvent, &one, sizeof one);
        stopThread(-1);
        ::close(stopEvent);
    }
    cancelPendingUpdate();
    if (readEnd >= 0)
    {
        ::close(readEnd);
        removeOwnFifo(inPath);
        removeOwnFifo(outPath);
    }
}

void Listener::run()
{
    juce::MemoryBlock line;
    std::array<char, 512> bytes{};
    for (;;)
    {
        std::array<pollfd, 2> waits{pollfd{readEnd, POLLIN, 0}, pollfd{stopEvent, POLLIN, 0}};
        if (poll(waits.data(), waits.size(), -1) < 0 && errno != EINTR)
            return;
        if (waits[1].revents != 0)
            return;
        const auto n = ::read(readEnd, bytes.data(), bytes.size());
        for (ssize_t i = 0; i < n; ++i)
        {
            const char c = bytes[static_cast<size_t>(i)];
            if (c == '\n' || line.getSize() >= maxLineBytes)
            {
                deliver(line);
                line.reset();
            }
            if (c != '\n')
                line.append(&c, 1);
        }
    }
}

void Listener::deliver(const juce::MemoryBlock& line)
{
    {
        const juce::ScopedLock sl(lock);
        received.add(line.toString());
    }
    triggerAsyncUpdate();
}

void Listener::handleAsyncUpdate()
{
    juce::StringArray lines;
    {
        const juce::ScopedLock sl(lock);
        lines.swapWith(received);
    }
    for (const auto& l : lines)
        onAnotherLaunch(l);
}
} // namespace InstanceHandOver
