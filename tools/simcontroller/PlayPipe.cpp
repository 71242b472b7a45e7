#include "tools/simcontroller/PlayPipe.h"

#include "tools/simcontroller/PlayCommand.h"

#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int pollMs = 100;
constexpr int maxLineLength = 1000;

// Opens a pipe of this user at `path`, making it first when nothing is there. Read and write, so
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
    if (fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode) || st.st_uid != geteuid())
    {
        close(fd);
        return -1;
    }
    return fd;
}
} // namespace

PlayPipe::PlayPipe(const juce::File& path, SimulatedController& c)
    : juce::Thread("simulated controller play pipe"), controller(c), fd(openPipe(path))
{
    if (fd < 0)
    {
        std::cerr << "play pipe: " << path.getFullPathName() << ": not a pipe of this user, not used"
                  << std::endl;
        return;
    }
    startThread();
}

PlayPipe::~PlayPipe()
{
    stopThread(2000);
    if (fd >= 0)
        close(fd);
}

void PlayPipe::run()
{
    juce::String pending;
    while (!threadShouldExit())
    {
        pollfd readable{fd, POLLIN, 0};
        if (poll(&readable, 1, pollMs) <= 0)
            continue;
        char buffer[4096];
        const auto got = read(fd, buffer, sizeof(buffer));
        if (got <= 0)
            continue;
        pending += juce::String::fromUTF8(buffer, static_cast<int>(got));
        if (pending.length() > maxLineLength)
            pending.clear();
        for (auto end = pending.indexOfChar('\n'); end >= 0; end = pending.indexOfChar('\n'))
        {
            perform(pending.substring(0, end));
            pending = pending.substring(end + 1);
        }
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
        if (const auto wait = due - juce::Time::getMillisecondCounterHiRes(); wait > 1)
            juce::Thread::sleep(static_cast<int>(wait));
        controller.play(command->cid, command->positionAt(i));
    }
}
