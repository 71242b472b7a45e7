#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/Interruption.h"
#include "cli/ServerFirmware.h"
#include "cli/UploadProgress.h"
#include "vorla/core/FirmwareFile.h"
#include "vorla/firmware/DeviceHelpers.h"
#include "vorla/firmware/MidiInputHandler.h"
#include "vorla/firmware/UpgradeMessages.h"
#include "vorla/firmware/UpgradeMode.h"

#include <juce_events/juce_events.h>

namespace Commands
{
namespace
{
// How long the wizard keeps the request's port open, and how long a restarting device may take
// to show its upgrade port.
constexpr int requestHoldMs = 1300;
constexpr int restartLimitMs = 10000;
constexpr int sliceMs = 10;

bool isUpgradePort(const juce::String& name)
{
    return vorla::DeviceHelpers::validDeviceName(name, true);
}

// Runs the message loop for `ms`, or less when Ctrl-C comes.
void waitMs(int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(ms);
    while (!ScopedInterruption::raised() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(sliceMs);
}

// The first upgrade port that is both an output and an input; empty when none came in time.
juce::String waitForUpgradePort()
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(restartLimitMs);
    while (!ScopedInterruption::raised())
    {
        const auto inputs = vorla::DeviceHelpers::getDeviceNames(false);
        for (const auto& name : vorla::DeviceHelpers::getDeviceNames(true))
            if (isUpgradePort(name) && inputs.contains(name))
                return name;
        if (juce::Time::getMillisecondCounter() >= end)
            break;
        waitMs(sliceMs);
    }
    return {};
}

// Passes Ctrl-C on to a running upload.
class CancelOnInterrupt final : private juce::Timer
{
public:
    explicit CancelOnInterrupt(vorla::MidiInputHandler& h) : handler(h) { startTimer(10); }
    ~CancelOnInterrupt() override { stopTimer(); }

private:
    void timerCallback() override
    {
        if (ScopedInterruption::raised())
            handler.cancel();
    }
    vorla::MidiInputHandler& handler;
};
} // namespace

int upgrade(const CommandLine& line, const Console& console)
{
    const bool fromServer = line.has("server");
    if (line.positionals().size() != (fromServer ? 1 : 2))
        return console.fail(ExitCode::usage, fromServer ? "upgrade: with --server only PORT; see tesk --help"
                                                        : "upgrade: missing arguments; see tesk --help");
    if (!fromServer && line.has("fw-version"))
        return console.fail(ExitCode::usage, "upgrade: --fw-version goes with --server; see tesk --help");
    const auto& path = line.positionals()[0];
    const auto& port = line.positionals()[fromServer ? 0 : 1];

    if (MidiPorts::system().outputNames().indexOf(port) < 0)
        return console.fail(ExitCode::badPort, port + ": device does not exist");

    // A device already in upgrade mode does not tell its product by its port name.
    const bool inUpgradeMode = isUpgradePort(port);
    int pid = 0;
    if (const auto chosen = Arguments::productId(line, inUpgradeMode ? juce::String() : port, false, pid);
        chosen.failed())
        return console.fail(ExitCode::usage, chosen.getErrorMessage());

    const ScopedInterruption interruption;

    // A listed image is downloaded first, so that the device never waits in upgrade mode for it.
    const juce::TemporaryFile downloaded(".bin");
    auto file = downloaded.getFile();
    if (fromServer)
    {
        if (const auto fetched = ServerFirmware::download(pid, line.value("fw-version"), file);
            fetched.failed())
            return ScopedInterruption::raised() ? console.fail(ExitCode::interrupted, "upgrade interrupted")
                                                : console.fail(ExitCode::failed, fetched.getErrorMessage());
    }
    else
    {
        file = Arguments::file(path);
        if (!file.existsAsFile())
            return console.fail(ExitCode::badInput, path + ": no such file");
        if (const auto checked = vorla::FirmwareFile::check(file, pid); checked.failed())
            return console.fail(ExitCode::badInput, path + ": " + checked.getErrorMessage());
    }

    // The write pacing depends on this number, which the wizard sets the same way.
    vorla::_mac_major = juce::SystemStats::getOperatingSystemType() - 0x100;

    UploadProgress progress(console, pid);
    vorla::MidiInputHandler handler(progress);

    auto upgradePort = port;
    if (!inUpgradeMode)
    {
        auto request = vorla::sendUpgradeRequest(port, pid);
        if (request == nullptr)
            return console.fail(ExitCode::badPort, port + ": could not open device");
        waitMs(requestHoldMs);
        request.reset();
        upgradePort = waitForUpgradePort();
    }

    auto exitCode = ExitCode::failed;
    auto result = juce::Result::fail("the device did not come up in firmware upgrade mode");
    if (upgradePort.isNotEmpty() && !ScopedInterruption::raised())
    {
        handler.start(upgradePort);
        if (!handler.isOpen())
        {
            exitCode = ExitCode::badPort;
            result = juce::Result::fail(upgradePort + ": could not open device");
        }
        else
        {
            handler.openProgram(file);
            const CancelOnInterrupt cancelOnInterrupt(handler);
            result = handler.sendProgram();
            handler.stop();
        }
    }
    progress.finish();
    vorla::sendClosingReset();

    if (ScopedInterruption::raised())
        return console.fail(ExitCode::interrupted,
                            "upgrade interrupted; the device was sent the closing reset");
    if (result.failed())
        return console.fail(exitCode, result.getErrorMessage());
    return ExitCode::ok;
}
} // namespace Commands
