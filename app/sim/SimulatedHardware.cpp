#include "app/sim/SimulatedHardware.h"

#include <atomic>
#include <csignal>

namespace
{
constexpr int signalPollMs = 50;

std::atomic<int> unplugRequests{0};
std::atomic<int> plugRequests{0};

void noteSignal(int signalNumber)
{
    (signalNumber == SIGUSR1 ? unplugRequests : plugRequests).fetch_add(1);
}
} // namespace

SimulatedHardware::SimulatedHardware(bool attachController, bool unpluggedAtStart,
                                     const SimulatedController::UpgradeBehaviour& upgradeBehaviour,
                                     const juce::String& playPipePath)
{
    std::signal(SIGUSR1, noteSignal);
    std::signal(SIGUSR2, noteSignal);
    startTimer(signalPollMs);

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
    stopTimer();
    playPipe = nullptr;
    std::signal(SIGUSR1, SIG_DFL);
    std::signal(SIGUSR2, SIG_DFL);
}

void SimulatedHardware::timerCallback()
{
    const bool unplug = unplugRequests.exchange(0) > 0;
    const bool plugIn = plugRequests.exchange(0) > 0;
    if (controller == nullptr)
        return;
    if (unplug)
        controller->unplug();
    if (plugIn)
        controller->plugIn();
}
