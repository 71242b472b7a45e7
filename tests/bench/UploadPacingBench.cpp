// Uploads a 63,487-byte image with the write pacing on (as on Linux) to a simulated controller that
// answers each packet 1 ms after its last message, in each of the settings in PacingRuns.h. For each
// it prints the wall time against the device's own pace, the shortest time between message pairs
// the device saw, the longest stall of the message loop during the upload beside how late a bare
// thread sleeping 1 ms woke meanwhile, whether realtime was granted, the CPU time used and where
// the time beyond the device's pace goes. Before the runs it prints the same two stalls with the
// message loop left idle for as long. With --window the upload shows in the wizard's own window on
// screen (a display with a window manager is needed), and the loop's stalls include its painting.
#include "device/PrecisePause.h"
#include "tests/bench/DeviceThreads.h"
#include "tests/bench/PacingRuns.h"
#include "tests/bench/SleepLatenessProbe.h"
#include "tests/bench/StallProbe.h"
#include "tools/simcontroller/SimulatedController.h"
#include "vorla/firmware/MidiInputHandler.h"
#include "vorla/firmware/UpgradeLock.h"
#include "vorla/firmware/UpgradeMessages.h"
#include "vorla/firmware/UpgradeMode.h"
#include "vorla/firmware/UploadTiming.h"
#include "vorla/wizard/WizardWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace
{
constexpr int imageSize = 63487;
constexpr int packets = (imageSize + 511) / 512;
constexpr int writeMessages = packets * 530;
constexpr double devicePaceMs = 0.5; // one write message per 0.5 ms
constexpr double connectPausesMs = 17 * 1.0;
constexpr double erasePausesMs = 17 * 1.0 + 100;
constexpr double resetPausesMs = 17 * 2.0;
constexpr unsigned busyLimitSeconds = 120;

double cpuMsOf(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

double now()
{
    return juce::Time::getMillisecondCounterHiRes();
}

// The wizard's progress bar and heading, off screen.
struct OffScreenProgress : vorla::UploadOwner
{
    void setPartialProgress(int done, int total) override { progress = 0.8 + 0.2 * done / total; }
    void setHeading(const juce::String& text) override { heading.setText(text, juce::dontSendNotification); }
    int getProductId() const override { return 143; }

    double progress = 0;
    juce::ProgressBar bar{progress};
    juce::Label heading;
};

// Passes the upload's reports on to what shows them, and notes when each stage began.
struct TimingOwner : vorla::UploadOwner
{
    explicit TimingOwner(vorla::UploadOwner& s) : shown(s) {}
    void setPartialProgress(int done, int total) override
    {
        shown.setPartialProgress(done, total);
        if (done == 2)
            writeStartMs = now();
        lastProgressMs = now();
    }
    void setHeading(const juce::String& text) override { shown.setHeading(text); }
    int getProductId() const override { return shown.getProductId(); }

    vorla::UploadOwner& shown;
    double writeStartMs = 0;
    double lastProgressMs = 0;
};

// The wizard's own window on screen, at its last step, painted whole before the upload starts as
// it is in the program by then.
std::unique_ptr<vorla::WizardWindow> showWizard()
{
    auto window = std::make_unique<vorla::WizardWindow>(
        std::make_unique<vorla::FirmwareUpgradeComponent>(143, false), nullptr);
    window->getWizard().updateProgress(3);
    window->getWizard().protectUI(true);
    constexpr int settleMs = 500;
    juce::MessageManager::getInstance()->runDispatchLoopUntil(settleMs);
    if (auto* peer = window->getPeer())
        peer->performAnyPendingRepaintsNow();
    return window;
}

void printMachineStall(const SleepLatenessProbe& machine)
{
    std::printf(
        "  beside it, a bare thread sleeping 1 ms woke at worst %.1f ms late; over %.0f ms late: %d\n",
        machine.longestLateMs(), SleepLatenessProbe::lateLimitMs, machine.timesLateOverLimit());
}

// The mean by which a 1 ms precise pause overshoots here, on the calling thread.
double pauseOvershootMs()
{
    constexpr int runs = 500;
    const auto start = now();
    for (int i = 0; i < runs; ++i)
        precisePause(1.0);
    return (now() - start) / runs - 1.0;
}

// The longest stall of the message loop with nothing to do for as long as an upload takes: what the
// machine alone costs the loop, for comparison with the stalls during the uploads.
void printIdleStall()
{
    constexpr double idleMs = 33000;
    StallProbe probe;
    SleepLatenessProbe machine;
    const auto end = now() + idleMs;
    while (now() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(vorla::UploadTiming::sliceMs);
    machine.stop();
    std::printf(
        "longest stall of the message loop idle for %.0f s, before the runs: %.1f ms; over %.0f ms: %d\n",
        idleMs / 1000, probe.longestMs, SleepLatenessProbe::lateLimitMs, probe.stallsOverLimit);
    printMachineStall(machine);
}

bool runUpload(const PacingRun& run, SimulatedController& controller, const juce::MemoryBlock& image,
               const juce::File& file, bool onScreen)
{
    vorla::sendUpgradeRequest(controller.getPortName(), 143);
    if (!controller.waitForMode(SimulatedController::Mode::upgrade, 5000))
    {
        std::printf("the simulated controller did not enter upgrade mode\n");
        return false;
    }
    // The device answers on its own clock, as hardware does, whatever runs on the computer.
    giveDeviceThreadsRealtime();

    PacingConditions conditions(run, busyLimitSeconds);

    OffScreenProgress offScreen;
    const auto window = onScreen ? showWizard() : nullptr;
    TimingOwner owner(window != nullptr ? static_cast<vorla::UploadOwner&>(window->getWizard()) : offScreen);
    vorla::MidiInputHandler handler(owner);
    handler.start("Vorla firmware upgrade");
    handler.openProgram(file);

    StallProbe probe;
    SleepLatenessProbe machine;
    const auto processCpuBefore = cpuMsOf(RUSAGE_SELF);
    const auto start = now();
    const auto result = handler.sendProgram();
    const auto end = now();
    const auto processCpu = cpuMsOf(RUSAGE_SELF) - processCpuBefore;
    probe.stopTimer();
    machine.stop();
    handler.stop();
    conditions.endBusy();
    const auto overshoot = pauseOvershootMs();

    const auto state = controller.getUpgradeState();
    const bool exact = state.flash.size() == static_cast<size_t>(packets * 512) &&
                       std::equal(state.flash.begin(), state.flash.begin() + imageSize,
                                  static_cast<const std::uint8_t*>(image.getData()));

    const auto writePaceMs = writeMessages * devicePaceMs;
    const auto paceMs = writePaceMs + connectPausesMs + erasePausesMs + resetPausesMs;
    const auto wallMs = end - start;
    const auto beforeWriteMs = owner.writeStartMs - start;
    const auto writeMs = owner.lastProgressMs - owner.writeStartMs;
    const auto resetMs = end - owner.lastProgressMs;
    const auto insideMs = state.writeTiming.insidePacketsMs;
    const auto insidePaceMs = packets * 529 * devicePaceMs;
    const auto betweenMs = writeMs - insideMs;

    std::printf("%s\n  ", run.name);
    printMachineLoad();
    std::printf("  result: %s; flash %s; device faults: %zu; realtime scheduling %s\n",
                result.wasOk() ? "ok" : result.getErrorMessage().toRawUTF8(),
                exact ? "byte-exact" : "DIFFERS", state.faults.size(),
                handler.wasPacedInRealtime() ? "granted" : "refused");
    std::printf("  wall time %.3f s against the device's pace %.3f s: %.3f x\n", wallMs / 1000, paceMs / 1000,
                wallMs / paceMs);
    std::printf("  shortest time between message pairs the device saw: %.3f ms (pacing allows >= 1 ms)\n",
                state.writeTiming.shortestPairGapMs);
    std::printf("  longest stall of the message loop during the upload: %.1f ms, ended %.3f s into it; over "
                "%.0f ms: %d\n",
                probe.longestMs, (probe.longestEndedMs - start) / 1000, SleepLatenessProbe::lateLimitMs,
                probe.stallsOverLimit);
    printMachineStall(machine);
    std::printf("  CPU time of the whole process %.0f ms (%.1f %% of the wall time)\n", processCpu,
                100.0 * processCpu / wallMs);
    std::printf("  connect and erase %.1f ms (pauses %.0f ms); reset %.1f ms (pauses %.0f ms)\n",
                beforeWriteMs, connectPausesMs + erasePausesMs, resetMs, resetPausesMs);
    std::printf("  write phase %.1f ms (pace %.0f ms, excess %.1f ms):\n", writeMs, writePaceMs,
                writeMs - writePaceMs);
    std::printf("    inside the packets %.1f ms against %.0f ms (%.4f ms more per message pair)\n", insideMs,
                insidePaceMs, (insideMs - insidePaceMs) / (packets * 529 / 2.0));
    std::printf(
        "    between packets (answer after 1 ms, its delivery, wake-up) %.1f ms, %.2f ms per packet\n",
        betweenMs, betweenMs / packets);
    std::printf(
        "  a 1 ms precise pause on the (ordinary) message thread overshoots by %.4f ms after the run\n",
        overshoot);
    std::fflush(stdout);
    return result.wasOk() && exact;
}
} // namespace

int main(int argc, char** argv)
{
    const bool onScreen = argc > 1 && std::strcmp(argv[1], "--window") == 0;
    const juce::ScopedJuceInitialiser_GUI juce;
    if (onScreen && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        std::printf("--window needs a display\n");
        return 2;
    }
    vorla::UpgradeLock::setLockNameForTesting("dravin-quib-tesk-upgrade-bench-" +
                                              juce::String(static_cast<int>(getpid())));
    VirtualMidiPorts ports;
    const ScopedMidiPortsReplacement replacement(ports);
    SimulatedController controller(ports, "Dravin 5 Quib");
    SimulatedController::UpgradeBehaviour behaviour;
    behaviour.restartDelayMs = 0;
    behaviour.answerDelayMs = 1.0;
    controller.setUpgradeBehaviour(behaviour);

    const juce::TemporaryFile file(".bin");
    juce::MemoryBlock image(imageSize);
    juce::Random random(7);
    for (size_t i = 0; i < image.getSize(); ++i)
        image[i] = static_cast<char>(random.nextInt(256));
    file.getFile().replaceWithData(image.getData(), image.getSize());

    vorla::_mac_major = juce::SystemStats::getOperatingSystemType() - 0x100;

    std::printf("firmware upload of %d bytes (%d packets, %d write messages), _mac_major %d\n", imageSize,
                packets, writeMessages, vorla::_mac_major);
    std::printf("the upload shows %s\n", onScreen ? "in the wizard's window on screen" : "off screen");
    printMachineLoad();
    printIdleStall();

    bool allOk = true;
    for (const auto& run : pacingRuns)
        allOk = runUpload(run, controller, image, file.getFile(), onScreen) && allOk;
    return allOk ? 0 : 1;
}
