// Uploads a 63,487-byte image with the write pacing on (as on Linux) to a simulated controller that
// answers each packet 1 ms after its last message, and prints the wall time against the device's
// own pace, the shortest time between message pairs the device saw, the longest stall of the
// message loop, the CPU time used and where the time beyond the device's pace goes.
#include "device/PrecisePause.h"
#include "tools/simcontroller/SimulatedController.h"
#include "vorla/firmware/MidiInputHandler.h"
#include "vorla/firmware/UpgradeMessages.h"
#include "vorla/firmware/UpgradeMode.h"

#include <juce_events/juce_events.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace
{
constexpr int imageSize = 63487;
constexpr int packets = (imageSize + 511) / 512;
constexpr int writeMessages = packets * 530;
constexpr double devicePaceMs = 0.5; // one write message per 0.5 ms
constexpr double connectPausesMs = 17 * 1.0;
constexpr double erasePausesMs = 17 * 1.0 + 100;
constexpr double resetPausesMs = 17 * 2.0;

double cpuMsOf(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1.0e6;
}

double now()
{
    return juce::Time::getMillisecondCounterHiRes();
}

// Notes when each stage of the upload began.
struct TimingOwner : vorla::UploadOwner
{
    void setPartialProgress(int done, int) override
    {
        if (done == 2)
            writeStartMs = now();
        lastProgressMs = now();
    }
    void setHeading(const juce::String&) override {}
    int getProductId() const override { return 143; }

    double writeStartMs = 0;
    double lastProgressMs = 0;
};

// Measures the longest time the message loop went without running a 1 ms timer.
struct StallProbe : juce::Timer
{
    StallProbe() { startTimer(1); }
    ~StallProbe() override { stopTimer(); }
    void timerCallback() override
    {
        const auto t = now();
        if (last > 0)
            longestMs = juce::jmax(longestMs, t - last);
        last = t;
    }
    double last = 0;
    double longestMs = 0;
};

// The mean by which a 1 ms precise pause overshoots here.
double pauseOvershootMs()
{
    constexpr int runs = 500;
    const auto start = now();
    for (int i = 0; i < runs; ++i)
        precisePause(1.0);
    return (now() - start) / runs - 1.0;
}
} // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI juce;
    VirtualMidiPorts ports;
    const ScopedMidiPortsReplacement replacement(ports);
    SimulatedController controller(ports, "Dravin 5 Quib");
    SimulatedController::UpgradeBehaviour behaviour;
    behaviour.restartDelayMs = 0;
    behaviour.answerDelayMs = 1.0;
    controller.setUpgradeBehaviour(behaviour);

    vorla::sendUpgradeRequest("Dravin 5 Quib", 143);
    if (!controller.waitForMode(SimulatedController::Mode::upgrade, 5000))
    {
        std::printf("the simulated controller did not enter upgrade mode\n");
        return 1;
    }

    const juce::TemporaryFile file(".bin");
    juce::MemoryBlock image(imageSize);
    juce::Random random(7);
    for (size_t i = 0; i < image.getSize(); ++i)
        image[i] = static_cast<char>(random.nextInt(256));
    file.getFile().replaceWithData(image.getData(), image.getSize());

    vorla::_mac_major = juce::SystemStats::getOperatingSystemType() - 0x100;
    const auto overshoot = pauseOvershootMs();

    TimingOwner owner;
    vorla::MidiInputHandler handler(owner);
    handler.start("Vorla firmware upgrade");
    handler.openProgram(file.getFile());

    StallProbe probe;
    const auto processCpuBefore = cpuMsOf(RUSAGE_SELF);
    const auto threadCpuBefore = threadCpuMs();
    const auto start = now();
    const auto result = handler.sendProgram();
    const auto end = now();
    const auto threadCpu = threadCpuMs() - threadCpuBefore;
    const auto processCpu = cpuMsOf(RUSAGE_SELF) - processCpuBefore;
    probe.stopTimer();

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

    double load[1] = {};
    getloadavg(load, 1);
    std::printf("firmware upload of %d bytes (%d packets, %d write messages), _mac_major %d\n", imageSize,
                packets, writeMessages, vorla::_mac_major);
    std::printf("  machine load (1 min average) %.2f on %d cores\n", load[0],
                juce::SystemStats::getNumCpus());
    std::printf("  result: %s; flash %s; device faults: %zu\n",
                result.wasOk() ? "ok" : result.getErrorMessage().toRawUTF8(),
                exact ? "byte-exact" : "DIFFERS", state.faults.size());
    std::printf("  wall time %.3f s against the device's pace %.3f s: %.3f x (aim <= 1.10 x)\n",
                wallMs / 1000, paceMs / 1000, wallMs / paceMs);
    std::printf("  shortest time between message pairs the device saw: %.3f ms (pacing allows >= 1 ms)\n",
                state.writeTiming.shortestPairGapMs);
    std::printf("  longest stall of the message loop: %.1f ms\n", probe.longestMs);
    std::printf("  CPU time: message thread %.0f ms, whole process %.0f ms (%.1f %% of the wall time)\n",
                threadCpu, processCpu, 100.0 * processCpu / wallMs);
    std::printf("  where the time goes:\n");
    std::printf("    connect and erase: %.1f ms (pauses %.0f ms)\n", beforeWriteMs,
                connectPausesMs + erasePausesMs);
    std::printf("    write phase: %.1f ms (pace %.0f ms, excess %.1f ms)\n", writeMs, writePaceMs,
                writeMs - writePaceMs);
    std::printf(
        "      inside the packets (first to last message): %.1f ms against %.0f ms at the pace (%.4f ms "
        "more per message pair)\n",
        insideMs, insidePaceMs, (insideMs - insidePaceMs) / (packets * 529 / 2.0));
    std::printf(
        "      between packets (answer after 1 ms, wake-ups, progress): %.1f ms, %.2f ms per packet\n",
        betweenMs, betweenMs / packets);
    std::printf("      (a 1 ms precise pause alone overshoots by %.4f ms here)\n", overshoot);
    std::printf("    reset: %.1f ms (pauses %.0f ms)\n", resetMs, resetPausesMs);
    return result.wasOk() && exact ? 0 : 1;
}
