// The companion on in-process MIDI ports with one simulated controller, for tests that run it as a
// process of its own. TESK_SIM_PORT names the controller's port ('Dravin 5 Quib' when unset);
// TESK_SIM_ANSWER_DELAY_MS delays each of its answers in firmware upgrade mode, and
// TESK_SIM_SILENT_FROM_WRITE makes it stop answering from that write packet on, and
// TESK_SIM_RESTART_DELAY_MS sets how long it takes to show its upgrade ports after the request;
// TESK_SIM_REPORT, when set, names the file that receives what it received (JSON) at exit.
// TESK_UPGRADE_LOCK gives the machine's upgrade lock that name instead, so that tests running side
// by side each share one of their own; TESK_FIRMWARE_SERVER, when set, is the firmware server's base
// address (a loopback server of the tests). TESK_SIM_PLAY names a pipe through which the
// controller's controls are played (tools/simcontroller/PlayCommand.h).

#include "cli/Companion.h"
#include "tools/simcontroller/DumpReport.h"
#include "tools/simcontroller/PlayPipe.h"
#include "vorla/core/FirmwareServer.h"
#include "vorla/firmware/UpgradeLock.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <unistd.h>

int main(int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juce;

    const auto environment = [](const char* name)
    { return juce::SystemStats::getEnvironmentVariable(name, {}); };
    const auto portName = environment("TESK_SIM_PORT");

    VirtualMidiPorts ports;
    const ScopedMidiPortsReplacement replacement(ports);
    SimulatedController controller(ports, portName.isEmpty() ? "Dravin 5 Quib" : portName);

    SimulatedController::UpgradeBehaviour behaviour;
    behaviour.answerDelayMs = environment("TESK_SIM_ANSWER_DELAY_MS").getDoubleValue();
    if (const auto silent = environment("TESK_SIM_SILENT_FROM_WRITE"); silent.isNotEmpty())
        behaviour.silentFrom = SimulatedController::UpgradePoint{UpgradeCommand::write, silent.getIntValue()};
    if (const auto restart = environment("TESK_SIM_RESTART_DELAY_MS"); restart.isNotEmpty())
        behaviour.restartDelayMs = restart.getDoubleValue();
    controller.setUpgradeBehaviour(behaviour);
    std::unique_ptr<PlayPipe> playPipe;
    if (const auto pipe = environment("TESK_SIM_PLAY"); pipe.isNotEmpty())
        playPipe = std::make_unique<PlayPipe>(juce::File(pipe), controller);
    if (const auto lock = environment("TESK_UPGRADE_LOCK"); lock.isNotEmpty())
        vorla::UpgradeLock::setLockNameForTesting(lock);

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(juce::String::fromUTF8(argv[i]));

    if (const auto server = environment("TESK_FIRMWARE_SERVER"); server.isNotEmpty())
        vorla::FirmwareServer::setBaseAddressForTesting(juce::URL(server));

    const Console console{std::cout, std::cerr, isatty(STDOUT_FILENO) == 1};
    const auto exitCode = Companion::run(args, console);

    if (const auto report = environment("TESK_SIM_REPORT"); report.isNotEmpty())
        DumpReport::write(juce::File(report), controller.getDumps(), controller.getUpgradeState());
    return exitCode;
}
