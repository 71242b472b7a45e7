/*
 * Runs a firmware upgrade from the command line. upgrade checks the arguments, picks the output
 * port and the product id, takes the machine-wide upgrade lock, and obtains the image from a file
 * or from the server, checking it before the device is touched. A device not yet in upgrade mode
 * is sent the request, and RestartWait runs the message loop until exactly one new upgrade port
 * appears; the image is then sent through MidiInputHandler while CancelOnInterrupt turns Ctrl-C
 * into a cancel. After the restart wait, unless a second Ctrl-C came, sendClosingReset is given
 * the lock, and the exit message depends on when Ctrl-C came.
 */
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/ImageCheck.h"
#include "cli/Interruption.h"
#include "cli/PortChoice.h"
#include "cli/ServerFirmware.h"
#include "cli/UploadProgress.h"
#include "cli/Wording.h"
#include "vorla/core/Product.h"
#include "vorla/firmware/DeviceHelpers.h"
#include "vorla/firmware/MidiInputHandler.h"
#include "vorla/firmware/UpgradeLock.h"
#include "vorla/firmware/UpgradeMessages.h"
#include "vorla/firmware/UpgradeMode.h"

#include <juce_events/juce_events.h>

#include <algorithm>

namespace Commands
{
namespace
{
// How long the wizard keeps the request's port open, and how long a restarting device may take
// to show its upgrade port.
constexpr int requestHoldMs = 1300;
// This 10 s limit is the one that the interrupted message below quotes.
constexpr int restartLimitMs = 10000;
constexpr int upgradeSliceMs = 10;

bool isUpgradePort(const juce::String& name)
{
    return vorla::DeviceHelpers::validDeviceName(name, true);
}

// The upgrade ports that are both an output and an input, a name once for each port.
juce::StringArray upgradePorts()
{
    // Inputs are read once; an upgrade port must appear among both the outputs and the inputs.
    const auto inputs = MidiPorts::system().inputNames();
    juce::StringArray ports;
    // Several outputs of one name each add an entry, so duplicate names stay visible to the
    // caller.
    for (const auto& name : MidiPorts::system().outputNames())
        if (isUpgradePort(name) && inputs.contains(name))
            ports.add(name);
    return ports;
}

// What came of the request: the upgrade port that appeared after it, or why none is taken (an
// empty name with no problem: none came within the restart limit).
struct NewPort
{
    juce::String name;
    juce::String problem;
};

// The wait for a restarting device. The first Ctrl-C does not end it, for only once the device
// shows its upgrade port can it be reset; the user is told so. A second Ctrl-C ends it.
class RestartWait
{
public:
    explicit RestartWait(UploadProgress& p) : progress(p) {}

    // Runs the message loop for `ms`.
    void waitMs(int ms)
    {
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(ms);
        // Ends early on a second Ctrl-C; a first one only changes the heading.
        while (ScopedInterruption::count() < 2 && juce::Time::getMillisecondCounter() < end)
        {
            // The heading changes once, at the first Ctrl-C seen.
            if (ScopedInterruption::raised() && !told)
            {
                told = true;
                progress.setHeading(
                    "Interrupted: waiting for the device to reset it (Ctrl-C again: stop now)");
            }
            juce::MessageManager::getInstance()->runDispatchLoopUntil(upgradeSliceMs);
        }
    }

    // Waits for the one upgrade port that was not among `before`.
    NewPort waitForNewUpgradePort(const juce::StringArray& before)
    {
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(restartLimitMs);
        while (ScopedInterruption::count() < 2)
        {
            // Each name in before removes one occurrence, so a name that now has more ports than
            // before stays in added.
            auto added = upgradePorts();
            for (const auto& name : before)
                if (const auto i = added.indexOf(name); i >= 0)
                    added.remove(i);
            if (added.size() > 1)
                return {{},
                        "several upgrade ports appeared (" + added.joinIntoString(", ") +
                            "); not guessing which one is this device"};
            if (added.size() == 1)
            {
                // Reached when a name that was there before now has one more port: before [X] and
                // now [X, X] leaves [X], and which X is the device cannot be told.
                if (before.contains(added[0]))
                    return {{},
                            "an upgrade port named \"" + added[0] +
                                "\" was there before the request; not guessing which one is this device"};
                return {added[0], {}};
            }
            // The limit is checked after the scan, so a port that shows up at the last moment is
            // still taken.
            if (juce::Time::getMillisecondCounter() >= end)
                break;
            waitMs(upgradeSliceMs);
        }
        // An empty NewPort: either the limit passed or a second Ctrl-C came.
        return {};
    }

private:
    UploadProgress& progress;
    bool told = false;
};

// Passes Ctrl-C on to a running upload.
class CancelOnInterrupt final : private juce::Timer
{
public:
    // Polls the flag every 10 ms on the message thread, and calls cancel on each tick while the
    // flag is up.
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
    const auto& given = line.positionals();
    // With --server the single positional is PORT; otherwise it is FILE and then PORT.
    if (fromServer && given.size() > 1)
        return console.fail(ExitCode::usage,
                            "upgrade: with --server only PORT, no FILE; see tesk upgrade --help");
    // The message names both arguments only when none was given and --server is absent.
    if (given.size() < (fromServer ? 1 : 2))
        return console.fail(ExitCode::usage,
                            juce::String("upgrade: missing argument") +
                                (given.isEmpty() && !fromServer ? "s FILE and PORT" : " PORT") +
                                "; see tesk upgrade --help");
    if (!fromServer && line.has("fw-version"))
        return console.fail(ExitCode::usage,
                            "upgrade: --fw-version goes with --server; see tesk upgrade --help");
    // With --server, given[0] is the port and path goes unused.
    const auto& path = given[0];

    const auto output =
        PortChoice::find(MidiPorts::system(), PortChoice::Direction::output, given[fromServer ? 0 : 1]);
    if (!output.found())
        return console.fail(ExitCode::badPort, output.problem);
    const auto& port = output.name;

    // A device already in upgrade mode does not tell its product by its port name.
    const bool inUpgradeMode = isUpgradePort(port);
    // For a port already in upgrade mode, the pid can only come from --pid.
    if (inUpgradeMode && !line.has("pid"))
        return console.fail(ExitCode::usage,
                            "upgrade: --pid is missing: a device in firmware upgrade mode does "
                            "not tell its model; give --pid, for a Dravin Quib " +
                                Arguments::modelRange());
    int pid = 0;
    // An upgrade-mode port name says nothing about the product, so productId is then given an
    // empty name.
    if (const auto chosen = Arguments::productId(line, inUpgradeMode ? juce::String() : port, false, pid);
        chosen.failed())
        return console.fail(ExitCode::usage, "upgrade: " + chosen.getErrorMessage());

    // Installed before the lock and the download, so Ctrl-C during either only raises the flag.
    const ScopedInterruption interruption;

    // One upgrade at a time on this machine: refused before anything is downloaded or sent.
    vorla::UpgradeLock::Refusal refusal;
    auto lock = vorla::UpgradeLock::tryAcquire("tesk upgrade", refusal);
    if (lock == nullptr)
        return console.fail(ExitCode::busy, "upgrade: " + vorla::describe(refusal) + ", then try again");

    // A listed image is downloaded first, so that the device never waits in upgrade mode for it.
    const juce::TemporaryFile downloaded(".bin");
    // The temporary file is written only with --server; for a local file, file is replaced, and
    // the temporary file goes away on return.
    auto file = downloaded.getFile();
    if (fromServer)
    {
        juce::String listedName;
        if (const auto fetched = ServerFirmware::download(pid, line.value("fw-version"), file, listedName);
            fetched.failed())
            return ScopedInterruption::raised()
                       ? console.fail(ExitCode::interrupted, "upgrade interrupted")
                       : console.fail(ExitCode::failed, "upgrade: " + fetched.getErrorMessage());
        if (const auto checked = ImageCheck::check(file, pid, listedName); checked.failed())
            return console.fail(ExitCode::failed,
                                listedName + " from the firmware server: " + checked.getErrorMessage());
    }
    else
    {
        file = Arguments::file(path);
        if (!file.existsAsFile())
            return console.fail(ExitCode::badInput, path + ": no such file");
        if (const auto checked = ImageCheck::check(file, pid, file.getFileName()); checked.failed())
            return console.fail(ExitCode::badInput, path + ": " + checked.getErrorMessage());
        // The name warning is given only for a local file.
        if (const auto warning = ImageCheck::nameWarning(pid, file.getFileName()); warning.isNotEmpty())
            console.warn(path + ": " + warning);
    }

    // The write pacing depends on this number, which the wizard sets the same way.
    vorla::_mac_major = juce::SystemStats::getOperatingSystemType() - 0x100;

    UploadProgress progress(console, pid);
    vorla::MidiInputHandler handler(progress);

    auto exitCode = ExitCode::failed;
    // Preset for the case where neither an upgrade port nor a problem comes back, that is, the
    // restart limit passed.
    auto result = juce::Result::fail("the device did not come up in firmware upgrade mode");
    auto upgradePort = port;
    juce::String noPortProblem;
    if (inUpgradeMode)
    {
        const auto outputs = MidiPorts::system().outputNames();
        // A port already in upgrade mode must be the only output of its name, since only the name
        // is passed to the handler.
        if (std::count(outputs.begin(), outputs.end(), port) > 1)
            return console.fail(ExitCode::badPort,
                                port + ": several ports have this name; not guessing which one");
    }
    else
    {
        // Taken before the request, so the port the restarted device shows can be told apart from
        // the ones already there.
        const auto before = upgradePorts();
        auto request = vorla::sendUpgradeRequest(port, pid);
        if (request == nullptr)
            return console.fail(ExitCode::badPort, port + ": could not open device");
        progress.setHeading("Restarting...");
        RestartWait restart(progress);
        // The request's port stays open for requestHoldMs and is closed before the wait for the
        // new port begins.
        restart.waitMs(requestHoldMs);
        request.reset();
        const auto appeared = restart.waitForNewUpgradePort(before);
        upgradePort = appeared.name;
        noPortProblem = appeared.problem;
        // A problem replaces the preset result; with neither a problem nor a name, the preset
        // stays.
        if (noPortProblem.isNotEmpty())
            result = juce::Result::fail(noPortProblem);
    }

    // A second Ctrl-C returns here, without the closing reset.
    if (ScopedInterruption::count() >= 2)
    {
        progress.finish(false);
        return console.fail(ExitCode::interrupted,
                            "upgrade interrupted again; the device may be left in firmware upgrade mode");
    }

    // Taken before the upload, so the messages below can tell Ctrl-C before the upload from Ctrl-C
    // during it.
    const bool interruptedBeforeUpload = ScopedInterruption::raised();
    if (upgradePort.isNotEmpty() && !interruptedBeforeUpload)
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
            // It exists only while sendProgram runs, so Ctrl-C cancels the upload but none of the
            // steps around it.
            const CancelOnInterrupt cancelOnInterrupt(handler);
            if (const auto sent = handler.sendProgram(); sent.failed())
                result = juce::Result::fail(Wording::asOwnLine(sent.getErrorMessage()));
            else
                result = sent;
            handler.stop();
        }
    }
    // Success is shown only if the upload succeeded and Ctrl-C never came.
    progress.finish(result.wasOk() && !ScopedInterruption::raised());
    // The lock is handed over to sendClosingReset, which every path reaches that got past the
    // restart wait without a second Ctrl-C.
    vorla::sendClosingReset(std::move(lock));

    // For an interruption before the upload, a found port means the reset went to it, a problem
    // means ports appeared but none was taken, and neither means the restart limit passed.
    if (interruptedBeforeUpload && upgradePort.isNotEmpty())
        return console.fail(
            ExitCode::interrupted,
            "upgrade interrupted before the upload; the device was reset and keeps its firmware");
    if (interruptedBeforeUpload && noPortProblem.isNotEmpty())
        return console.fail(ExitCode::interrupted, "upgrade interrupted before the upload; " + noPortProblem +
                                                       "; every upgrade port was sent the closing reset");
    if (interruptedBeforeUpload)
        return console.fail(ExitCode::interrupted,
                            "upgrade interrupted before the upload; no upgrade port came within 10 s, so "
                            "nothing was reset and the device may be left in firmware upgrade mode");
    // Ctrl-C came during the upload.
    if (ScopedInterruption::raised())
        return console.fail(ExitCode::interrupted,
                            "upgrade interrupted; the device was sent the closing reset");
    // exitCode is badPort only when the upgrade port could not be opened; every other failure
    // keeps failed.
    if (result.failed())
        return console.fail(exitCode, "upgrade failed: " + result.getErrorMessage());
    return ExitCode::ok;
}
} // namespace Commands
