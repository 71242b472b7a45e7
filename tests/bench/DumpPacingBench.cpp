// Sends the mapping dump repeatedly to the simulated controller and prints how long one dump takes
// against its nominal 74 ms (37 pauses of 2 ms) and the shortest and longest gap between data messages.
#include "device/Orbek.h"
#include "device/Settings.h"
#include "model/FactoryTables.h"
#include "tools/simcontroller/SimulatedController.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const int runs = argc > 1 ? juce::jmax(1, juce::String(argv[1]).getIntValue()) : 30;

    const auto folder = juce::File::createTempFile("tesk-bench");
    folder.createDirectory();
    Settings::setRootFolderForTesting(folder);
    Defa::primeNameTables();

    VirtualMidiPorts ports;
    const ScopedMidiPortsReplacement replacement(ports);
    SimulatedController controller(ports, "Dravin 5 Quib");

    auto* orbek = Orbek::getInstance();
    orbek->setCurrentOutputDevice(controller.getPortName());

    std::vector<double> walls;
    double shortestGap = 1e9;
    double longestGap = 0;
    int faulty = 0;

    for (int i = 0; i < runs; ++i)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto result = orbek->sendCurrentMapping();
        walls.push_back(juce::Time::getMillisecondCounterHiRes() - start);
        if (result.failed())
        {
            std::printf("send failed: %s\n", result.getErrorMessage().toRawUTF8());
            return 1;
        }
    }

    for (const auto& dump : controller.getDumps())
    {
        shortestGap = std::min(shortestGap, dump.shortestGapMs);
        longestGap = std::max(longestGap, dump.longestGapMs);
        faulty += dump.isClean() ? 0 : 1;
    }

    std::sort(walls.begin(), walls.end());
    const double nominal = 74.0;
    std::printf("mapping dump pacing over %d dumps (nominal %.0f ms, aim <= %.1f ms, gaps >= 2 ms)\n", runs,
                nominal, nominal * 1.10);
    std::printf("  wall time per dump: min %.2f ms, median %.2f ms, max %.2f ms (median %.3f x nominal)\n",
                walls.front(), walls[walls.size() / 2], walls.back(), walls[walls.size() / 2] / nominal);
    std::printf("  gap between data messages: shortest %.3f ms, longest %.3f ms\n", shortestGap, longestGap);
    std::printf("  dumps with a fault: %d of %zu\n", faulty, controller.getDumps().size());

    Orbek::deleteInstance();
    folder.deleteRecursively();
    return 0;
}
