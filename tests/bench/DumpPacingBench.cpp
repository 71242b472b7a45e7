// Sends the mapping dump repeatedly to the simulated controller and prints how long one dump takes
// against its nominal 74 ms (37 pauses of 2 ms) and the shortest and longest gap between data
// messages, in each of the settings in PacingRuns.h.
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
    std::vector<double> walls;
    bool realtime = true;
    for (int i = 0; i < count; ++i)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        realtime = MappingDump::send(out, 143, 1) && realtime;
        walls.push_back(juce::Time::getMillisecondCounterHiRes() - start);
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
    for (auto dump = dumps.begin() + static_cast<long>(dumpsBefore); dump != dumps.end(); ++dump)
    {
        shortestGap = std::min(shortestGap, dump->shortestGapMs);
        longestGap = std::max(longestGap, dump->longestGapMs);
        faulty += dump->isClean() ? 0 : 1;
    }

    std::sort(walls.begin(), walls.end());
    std::printf("%s: realtime scheduling %s\n  ", run.name, realtime ? "granted" : "refused");
    printMachineLoad();
    std::printf("  wall time per dump: min %.2f ms, median %.2f ms, max %.2f ms (median %.3f x, max %.3f x "
                "nominal)\n",
                walls.front(), walls[walls.size() / 2], walls.back(), walls[walls.size() / 2] / nominalMs,
                walls.back() / nominalMs);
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
