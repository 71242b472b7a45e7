// Sends the mapping dump repeatedly to the simulated controller and prints how long one dump takes
// against its nominal 74 ms (37 pauses of 2 ms), where the time beyond it goes (before the first
// message, between the first and the last, after the last until the call returns) and the
// shortest and longest gap between data messages, in each of the settings in PacingRuns.h.
#include "device/MappingDump.h"
#include "device/Orbek.h"
#include "device/Settings.h"
#include "model/FactoryTables.h"
#include "tests/bench/PacingRuns.h"
#include "tools/simcontroller/SimulatedController.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{
constexpr unsigned busyLimitSeconds = 120;
constexpr double nominalMs = 74.0;

bool runDumps(const PacingRun& run, int count, SimulatedController& controller, MidiOut& out)
{
    PacingConditions conditions(run, busyLimitSeconds);

    const auto dumpsBefore = controller.getDumps().size();
    std::vector<double> starts, ends;
    bool realtime = true;
    for (int i = 0; i < count; ++i)
    {
        starts.push_back(juce::Time::getMillisecondCounterHiRes());
        realtime = MappingDump::send(out, 143, 1) && realtime;
        ends.push_back(juce::Time::getMillisecondCounterHiRes());
    }
    conditions.endBusy();

    if (!controller.waitForDumps(dumpsBefore + static_cast<size_t>(count), 5000))
    {
        std::printf("the simulated controller did not receive every dump\n");
        return false;
    }
    const auto dumps = controller.getDumps();
    double shortestGap = 1e9;
    double longestGap = 0;
    int faulty = 0;
    // The controller stamps what it receives on the same clock, on the sending thread.
    std::vector<double> walls, beforeFirst, firstToLast, afterLast;
    for (size_t i = 0; i < static_cast<size_t>(count); ++i)
    {
        const auto& dump = dumps[dumpsBefore + i];
        shortestGap = std::min(shortestGap, dump.shortestGapMs);
        longestGap = std::max(longestGap, dump.longestGapMs);
        faulty += dump.isClean() ? 0 : 1;
        walls.push_back(ends[i] - starts[i]);
        beforeFirst.push_back(dump.firstMs - starts[i]);
        firstToLast.push_back(dump.wallMs());
        afterLast.push_back(ends[i] - dump.lastMs);
    }
    const auto median = [](std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };

    std::sort(walls.begin(), walls.end());
    std::printf("%s: realtime scheduling %s\n  ", run.name, realtime ? "granted" : "refused");
    printMachineLoad();
    std::printf("  wall time per dump: min %.2f ms, median %.2f ms, max %.2f ms (median %.3f x, max %.3f x "
                "nominal)\n",
                walls.front(), walls[walls.size() / 2], walls.back(), walls[walls.size() / 2] / nominalMs,
                walls.back() / nominalMs);
    std::printf("  medians: call to first message %.3f ms, first to last message %.2f ms, last message to "
                "the call's return %.3f ms\n",
                median(beforeFirst), median(firstToLast), median(afterLast));
    std::printf("  gap between data messages: shortest %.3f ms, longest %.3f ms\n", shortestGap, longestGap);
    std::printf("  dumps with a fault: %d of %d\n", faulty, count);
    std::fflush(stdout);
    return faulty == 0;
}
} // namespace

int main(int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const int count = argc > 1 ? juce::jmax(1, juce::String(argv[1]).getIntValue()) : 30;

    const auto folder = juce::File::createTempFile("tesk-bench");
    folder.createDirectory();
    Settings::setRootFolderForTesting(folder);
    Defa::primeNameTables();

    VirtualMidiPorts ports;
    const ScopedMidiPortsReplacement replacement(ports);
    SimulatedController controller(ports, "Dravin 5 Quib");
    // The record the dump sends is the device manager's.
    Orbek::getInstance();
    auto out = ports.openOutput(ports.outputNames().indexOf(controller.getPortName()));

    std::printf("mapping dump pacing, %d dumps per run (nominal %.0f ms, gaps >= 2 ms)\n", count, nominalMs);
    printMachineLoad();

    if (out == nullptr)
        return 1;
    bool allOk = true;
    for (const auto& run : pacingRuns)
        allOk = runDumps(run, count, controller, *out) && allOk;

    out.reset();
    Orbek::deleteInstance();
    folder.deleteRecursively();
    return allOk ? 0 : 1;
}
