#include "app/InstanceHandOver.h"

namespace InstanceHandOver
{
namespace
{
// A line longer than this (only from something else writing to the pipe) is cut into pieces.
constexpr size_t maxLineBytes = 4096;
constexpr int readPollMs = 100;
} // namespace

juce::String pipeNameFor(const juce::String& appName)
{
    // Per user, like JUCE's own single-instance lock: another user's instance is another program.
    return appName.removeCharacters(" ") + "-" + juce::SystemStats::getLogonName() + "-instance";
}

bool sendToRunningInstance(const juce::String& appName, const juce::String& commandLine, int timeoutMs)
{
    juce::NamedPipe pipe;
    if (!pipe.openExisting(pipeNameFor(appName)))
        return false;

    const auto line = commandLine.substring(0, maxCommandLineChars).replaceCharacters("\r\n", "  ") + "\n";
    const auto size = static_cast<int>(line.getNumBytesAsUTF8());
    return pipe.write(line.toRawUTF8(), size, timeoutMs) == size;
}

Listener::Listener(const juce::String& appName, std::function<void(const juce::String&)> callback)
    : juce::Thread("instance hand-over"), onAnotherLaunch(std::move(callback))
{
    // A pipe left behind by an instance that crashed is taken over.
    listening = pipe.createNewPipe(pipeNameFor(appName), false);
    if (listening)
        startThread();
}

Listener::~Listener()
{
    stopThread(4 * readPollMs);
    cancelPendingUpdate();
}

void Listener::run()
{
    juce::MemoryBlock line;
    while (!threadShouldExit())
    {
        char c = 0;
        if (pipe.read(&c, 1, readPollMs) != 1)
            continue;

        if (c == '\n' || line.getSize() >= maxLineBytes)
        {
            deliver(line);
            line.reset();
        }
        if (c != '\n')
            line.append(&c, 1);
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
