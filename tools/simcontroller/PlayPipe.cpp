#include "tools/simcontroller/PlayPipe.h"

#include "tools/simcontroller/PlayCommand.h"

#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int pollMs = 100;
constexpr size_t maxLineLength = 1000;

// Opens a pipe of this user alone at `path`, making it first when nothing is there. Read and write, so
// that the pipe never reads as ended when a writer closes it.
int openPipe(const juce::File& path)
{
    const auto name = path.getFullPathName().toRawUTF8();
    if (mkfifo(name, 0600) != 0 && errno != EEXIST)
        return -1;
    const int fd = open(name, O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st
    {
    };
    // Group or other bits would let another user play it, or have let them open it before now.
    if (fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}
} // namespace

PlayPipe::PlayPipe(const juce::File& path, SimulatedController& c)
    // A name short enough for the system to keep, so that the thread can be told apart.
    : juce::Thread("play pipe"), controller(c), fd(openPipe(path))
{
    if (fd < 0)
    {
        std::cerr << "play pipe: " << path.getFullPathName() << ": not a pipe of this user alone, not used"
                  << std::endl;
        return;
    }
    startThread();
}

PlayPipe::~PlayPipe()
{
    // Wakes a sweep waiting for its next message.
    signalThreadShouldExit();
    notify();
    stopThread(2000);
    if (fd >= 0)
        close(fd);
}

void PlayPipe::run()
{
    std::string pending;
    while (!threadShouldExit())
    {
        pollfd readable{fd, POLLIN, 0};
        if (poll(&readable, 1, pollMs) <= 0)
            continue;
        char buffer[4096];
        const auto got = read(fd, buffer, sizeof(buffer));
        if (got <= 0)
            continue;
        pending.append(buffer, static_cast<size_t>(got));
        size_t start = 0;
        for (auto end = pending.find('\n'); end != std::string::npos && !threadShouldExit();
             end = pending.find('\n', start))
        {
            perform(juce::String::fromUTF8(pending.data() + start, static_cast<int>(end - start)));
            start = end + 1;
        }
        pending.erase(0, start);
        // Only the line not ended yet is bounded: one longer than any command is dropped.
        if (pending.size() > maxLineLength)
            pending.clear();
    }
}

void PlayPipe::perform(const juce::String& line)
{
    const auto command = PlayCommand::parse(line);
    if (!command)
    {
        if (line.trim().isNotEmpty())
            std::cerr << "play pipe: not understood: " << line << std::endl;
        return;
    }

    const auto start = juce::Time::getMillisecondCounterHiRes();
    for (int i = 0; i < command->count && !threadShouldExit(); ++i)
    {
        const auto due = start + command->durationMs * static_cast<double>(i) / command->count;
        // A wake that is not the end (one left from an earlier notify) waits on until the message is due.
        for (auto pause = due - juce::Time::getMillisecondCounterHiRes(); pause > 1 && !threadShouldExit();
             pause = due - juce::Time::getMillisecondCounterHiRes())
            wait(static_cast<int>(pause));
        if (threadShouldExit())
            break;
        controller.play(command->cid, command->positionAt(i));
    }
}
