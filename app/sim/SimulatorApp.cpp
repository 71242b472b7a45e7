/*
 * Sets up the simulator from environment variables, then runs the normal start-up and adds its
 * test aids. The hand-over is settled first, so a launch that passes to a running simulator
 * touches no settings or hardware. Test overrides and simulated hardware come before
 * MainApp::initialise, and probes that need the window come after it. Shutdown undoes them in
 * steps around MainApp::shutdown.
 */
#include "app/sim/SimulatorApp.h"

#include "app/MainWindow.h"
#include "device/Settings.h"
#include "editor/OutputWatch.h"
#include "tools/simcontroller/UpgradeFaultText.h"
#include "vorla/core/FirmwareServer.h"
#include "vorla/firmware/UpgradeLock.h"

#include <iostream>

namespace
{
juce::String environment(const char* name)
{
    return juce::SystemStats::getEnvironmentVariable(name, {});
}

SimulatedController::UpgradeBehaviour upgradeBehaviour(const juce::String& fault)
{
    // A fault text that cannot be parsed is reported on stderr and the default behaviour is used,
    // so the launch goes on.
    if (const auto behaviour = parseUpgradeFault(fault))
        return *behaviour;
    std::cerr << "TESK_SIM_UPGRADE_FAULT not understood, ignored: " << fault << std::endl;
    return {};
}
} // namespace

SimulatorApp::SimulatorApp() = default;

SimulatorApp::~SimulatorApp() = default;

const juce::String SimulatorApp::getApplicationName()
{
    return juce::String(programName) + " Simulator";
}

void SimulatorApp::initialise(const juce::String& commandLine)
{
    InstanceHandOver::setSocketNameForTesting(environment("TESK_INSTANCE_NAME"));
    if (!becomeTheRunningInstance())
        return;

    const auto root = environment("TESK_SETTINGS_ROOT");
    // Without TESK_SETTINGS_ROOT, settings go under a folder named after getApplicationName, apart
    // from the real program's.
    Settings::setRootFolderForTesting(
        root.isNotEmpty() ? juce::File(root)
                          : juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
                                .getChildFile(getApplicationName()));
    if (const auto server = environment("TESK_FIRMWARE_SERVER"); server.isNotEmpty())
        vorla::FirmwareServer::setBaseAddressForTesting(juce::URL(server));
    if (const auto lock = environment("TESK_UPGRADE_LOCK"); lock.isNotEmpty())
        vorla::UpgradeLock::setLockNameForTesting(lock);

    hardware = std::make_unique<SimulatedHardware>(
        environment("TESK_SIM_NO_DEVICE") != "1", environment("TESK_SIM_UNPLUGGED") == "1",
        upgradeBehaviour(environment("TESK_SIM_UPGRADE_FAULT")), environment("TESK_SIM_PLAY"));
    OutputWatch::setLooksByTimer(environment("TESK_SIM_NO_PORT_WATCH") != "1");

    if (const auto path = environment("TESK_WINDOW_LOG"); path.isNotEmpty())
        windowLog = std::make_unique<WindowLog>(juce::File(path));
    if (const auto path = environment("TESK_WIZARD_LOG"); path.isNotEmpty())
        wizardLog = std::make_unique<WizardLog>(juce::File(path));
    if (const auto path = environment("TESK_SIM_REPORT"); path.isNotEmpty())
        report = std::make_unique<DumpReportWriter>(hardware->getController(), juce::File(path));

    MainApp::initialise(commandLine);

    if (const auto path = environment("TESK_EDITOR_LOG"); path.isNotEmpty())
        editorLog = std::make_unique<EditorLog>(
            juce::File(path),
            [this]() -> juce::Component*
            { return getMainWindow() != nullptr ? getMainWindow()->getContentComponent() : nullptr; });

    if (const auto path = environment("TESK_FIRST_PAINT"); path.isNotEmpty())
        if (auto* window = getMainWindow())
        {
            firstPaint = std::make_unique<FirstPaintProbe>(juce::File(path));
            // Beside the content, so past the window's own overload, which asserts in debug builds.
            window->Component::addAndMakeVisible(*firstPaint);
        }
}

void SimulatorApp::shutdown()
{
    // The probes that watch the window go before MainApp::shutdown takes it down.
    firstPaint = nullptr;
    editorLog = nullptr;
    wizardLog = nullptr;
    MainApp::shutdown();

    // The last write comes after the main shutdown, while the controller still exists. The
    // hardware is released after the report because the report reads its controller.
    if (report != nullptr)
        report->writeNow();
    report = nullptr;
    windowLog = nullptr;
    hardware = nullptr;
}
