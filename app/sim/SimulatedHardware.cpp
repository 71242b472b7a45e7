/*
 * Turns SIGUSR1 and SIGUSR2 into plug events on the message thread through a pipe. The handler
 * writes the signal's number as one byte, and the event loop calls actOnSignals when the read end
 * has data. actOnSignals maps each byte to an unplug or a plug-in. The destructor puts back
 * default handling before it closes the pipe.
 */
#include "app/sim/SimulatedHardware.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace
{
// The pipe's two ends: the handlers write to [1], the message loop reads [0]. Written only while no
// handler is installed.
std::array<int, 2> signalPipe{-1, -1};

void noteSignal(int signalNumber)
{
    // errno is saved and restored because write can change it, and the handler may interrupt code
    // that is about to read errno.
    const auto errnoBefore = errno;
    const auto byte = static_cast<char>(signalNumber);
    // A full pipe already holds a request of this kind as well: losing this byte loses nothing.
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
    errno = errnoBefore;
}

void handleSignals(void (*handler)(int))
{
    struct sigaction action
    {
    };
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);
    sigaction(SIGUSR2, &action, nullptr);
}
} // namespace

SimulatedHardware::SimulatedHardware(bool attachController, bool unpluggedAtStart,
                                     const SimulatedController::UpgradeBehaviour& upgradeBehaviour,
                                     const juce::String& playPipePath)
{
    // Both ends are non-blocking: a full pipe drops the handler's byte rather than stalling it. If
    // pipe2 fails, no handler is installed.
    if (pipe2(signalPipe.data(), O_NONBLOCK | O_CLOEXEC) == 0)
    {
        juce::LinuxEventLoop::registerFdCallback(signalPipe[0], [this](int end) { actOnSignals(end); });
        handleSignals(noteSignal);
    }

    if (!attachController)
        return;
    controller = std::make_unique<SimulatedController>(ports);
    controller->setUpgradeBehaviour(upgradeBehaviour);
    if (unpluggedAtStart)
        controller->unplug();
    if (playPipePath.isNotEmpty())
        playPipe = std::make_unique<PlayPipe>(juce::File(playPipePath), *controller);
}

SimulatedHardware::~SimulatedHardware()
{
    if (signalPipe[0] >= 0)
    {
        // Default handling comes back first, so no handler writes to ends that are about to be
        // closed.
        handleSignals(SIG_DFL);
        juce::LinuxEventLoop::unregisterFdCallback(signalPipe[0]);
        for (auto& end : signalPipe)
            ::close(std::exchange(end, -1));
    }
    playPipe = nullptr;
}

void SimulatedHardware::actOnSignals(int pipeEnd)
{
    std::array<char, 64> signals{};
    // Reads until the non-blocking end is empty. With no controller attached, the bytes are
    // drained and dropped.
    for (ssize_t n = 0; (n = ::read(pipeEnd, signals.data(), signals.size())) > 0;)
        for (ssize_t i = 0; i < n && controller != nullptr; ++i)
        {
            if (signals[static_cast<size_t>(i)] == SIGUSR1)
                controller->unplug();
            else
                controller->plugIn();
        }
}
