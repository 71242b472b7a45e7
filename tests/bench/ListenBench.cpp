// The editor hearing a fast controller: the simulated controller's modulation wheel sends 2,000
// control changes evenly over 2 s (and one last, distinct value), and the editor, listening as with
// its window active, shows them in its line under the panel and selects the wheel. Twice: on the
// machine as it is and with two CPU-bound processes beside it. For each it prints the longest stall
// of the message loop during the stream beside how late a bare thread sleeping 1 ms woke meanwhile,
// how many times the line changed, and whether it ends showing the last value. Then the same stream
// with a SysEx of 256 KiB, and then of 1 MiB, every 100 ms in place of half the messages: the
// longest stall beside that flood and how often the line showed a SysEx. With --window the editor is on
// screen in a window of its own (a display is needed), so the stalls include painting.
#include "device/Orbek.h"
#include "device/Settings.h"
#include "editor/ContentComponent.h"
#include "editor/DeviceSelectHelper.h"
#include "model/FactoryTables.h"
#include "model/MessageWords.h"
#include "tests/bench/BusyProcesses.h"
#include "tests/bench/PacingRuns.h"
#include "tests/bench/StallProbe.h"
#include "tools/simcontroller/SimulatedController.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace
{
constexpr int messages = 2000;
constexpr double streamMs = 2000;
constexpr int lastValue = 127;
constexpr unsigned busyLimitSeconds = 60;
constexpr int sysExEvery = 100;

juce::Label& lineOf(ContentComponent& editor)
{
    return *dynamic_cast<juce::Label*>(editor.findChildWithID("controllerLine"));
}

juce::MidiMessage sysExOf(int bytes)
{
    juce::MemoryBlock data(static_cast<size_t>(bytes - 2));
    for (size_t i = 0; i < data.getSize(); ++i)
        data[i] = static_cast<char>(i % 128);
    return juce::MidiMessage::createSysExMessage(data.getData(), static_cast<int>(data.getSize()));
}

// Plays the wheel at positions below 100, evenly over the stream's time, then once at 127. When
// `sysEx` is given, each run of sysExEvery messages sends it in the middle instead of the rest of
// the run: a SysEx followed by a quiet longer than a hand-over, so that the line shows it.
void playStream(SimulatedController& controller, VirtualMidiPorts* ports = nullptr,
                const juce::MidiMessage* sysEx = nullptr)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    for (int i = 0; i < messages - 1; ++i)
    {
        const auto due = start + streamMs * i / messages;
        while (juce::Time::getMillisecondCounterHiRes() < due)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const auto inRun = i % sysExEvery;
        if (sysEx != nullptr && inRun == sysExEvery / 2)
            ports->sendToInput("Dravin 5 Quib", *sysEx);
        else if (sysEx == nullptr || inRun < sysExEvery / 2)
            controller.play(5, i % 100);
    }
    controller.play(5, lastValue);
}

bool runSysExStream(int bytes, ContentComponent& editor, VirtualMidiPorts& ports,
                    SimulatedController& controller)
{
    auto& line = lineOf(editor);
    controller.play(5, 0);
    const auto primed = juce::Time::getMillisecondCounter() + 5000;
    while (!line.getText().endsWith("value 0") && juce::Time::getMillisecondCounter() < primed)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);

    const auto sysEx = sysExOf(bytes);
    int sysExShown = 0;
    juce::String shown = line.getText();
    SleepLatenessProbe machine;
    StallProbe probe(
        [&]
        {
            if (line.getText() != shown)
            {
                shown = line.getText();
                sysExShown += shown.startsWith("SysEx, ") ? 1 : 0;
            }
        });
    const auto start = juce::Time::getMillisecondCounterHiRes();
    std::thread player([&] { playStream(controller, &ports, &sysEx); });
    const auto wanted = "value " + juce::String(lastValue);
    while (!shown.endsWith(wanted) && juce::Time::getMillisecondCounterHiRes() - start < streamMs + 10000)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    player.join();
    machine.stop();

    const bool last = line.getText().endsWith(wanted);
    std::printf("with a SysEx of %d bytes in the middle of every %d messages' time (%d SysEx in all):\n",
                bytes, sysExEvery, (messages - 1 + sysExEvery / 2) / sysExEvery);
    std::printf("  longest stall of the message loop during the stream: %.1f ms; over %.0f ms: %d\n",
                probe.longestMs, SleepLatenessProbe::lateLimitMs, probe.stallsOverLimit);
    std::printf(
        "  beside it, a bare thread sleeping 1 ms woke at worst %.1f ms late; over %.0f ms late: %d\n",
        machine.longestLateMs(), SleepLatenessProbe::lateLimitMs, machine.timesLateOverLimit());
    std::printf("  the line showed a SysEx %d times, %zu characters long at most; it ends showing %s\n",
                sysExShown, MessageWords::line(sysEx, 0, 0).toStdString().size(),
                last ? "the last value" : "NOT the last value");
    std::fflush(stdout);
    return last;
}

bool runStream(const char* beside, ContentComponent& editor, SimulatedController& controller)
{
    auto& line = lineOf(editor);
    // A first value that the stream's last one is not.
    controller.play(5, 0);
    const auto primed = juce::Time::getMillisecondCounter() + 5000;
    while (!line.getText().endsWith("value 0") && juce::Time::getMillisecondCounter() < primed)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);

    juce::String shown = line.getText();
    int changes = 0;
    SleepLatenessProbe machine;
    StallProbe probe(
        [&]
        {
            if (line.getText() != shown)
            {
                shown = line.getText();
                ++changes;
            }
        });

    const auto start = juce::Time::getMillisecondCounterHiRes();
    std::thread player([&controller] { playStream(controller); });
    const auto wanted = "value " + juce::String(lastValue);
    while (!shown.endsWith(wanted) && juce::Time::getMillisecondCounterHiRes() - start < streamMs + 5000)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    const auto endMs = juce::Time::getMillisecondCounterHiRes() - start;
    player.join();
    machine.stop();

    const bool last = line.getText().endsWith(wanted);
    const auto* selected = editor.findSelectedControl();
    std::printf("%s:\n", beside);
    std::printf("  longest stall of the message loop during the stream: %.1f ms; over %.0f ms: %d\n",
                probe.longestMs, SleepLatenessProbe::lateLimitMs, probe.stallsOverLimit);
    std::printf(
        "  beside it, a bare thread sleeping 1 ms woke at worst %.1f ms late; over %.0f ms late: %d\n",
        machine.longestLateMs(), SleepLatenessProbe::lateLimitMs, machine.timesLateOverLimit());
    std::printf(
        "  the line changed %d times for %d messages (%.1f a second); the last value shown %.0f ms after "
        "the stream began\n",
        changes, messages, changes * 1000.0 / endMs, endMs);
    std::printf("  at the end the line reads \"%s\"%s; selected: %s\n", line.getText().toRawUTF8(),
                last ? "" : " (NOT the last value)",
                selected != nullptr ? selected->getTitle().toRawUTF8() : "nothing");
    std::fflush(stdout);
    return last;
}
} // namespace

int main(int argc, char** argv)
{
    const bool onScreen = argc > 1 && std::strcmp(argv[1], "--window") == 0;
    // Off screen no display is used. Without DISPLAY, JUCE would still try ":0", where another
    // program's X server may come and go.
    if (!onScreen)
        setenv("DISPLAY", ":65000", 1);
    const juce::ScopedJuceInitialiser_GUI juce;
    if (onScreen && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        std::printf("--window needs a display\n");
        return 2;
    }

    const auto settings = juce::File::getSpecialLocation(juce::File::tempDirectory)
                              .getNonexistentChildFile("tesk-bench-listen", {}, false);
    settings.createDirectory();
    Settings::setRootFolderForTesting(settings);
    Defa::primeNameTables();
    Orbek::getInstance();

    VirtualMidiPorts ports;
    const ScopedMidiPortsReplacement replacement(ports);
    SimulatedController controller(ports, "Dravin 5 Quib");

    bool allLast = true;
    {
        auto editor = std::make_unique<ContentComponent>();
        std::unique_ptr<juce::DocumentWindow> window;
        if (onScreen)
        {
            window = std::make_unique<juce::DocumentWindow>("Listen benchmark", juce::Colours::white,
                                                            juce::DocumentWindow::allButtons);
            window->setUsingNativeTitleBar(true);
            window->setContentNonOwned(editor.get(), true);
            window->setVisible(true);
            juce::MessageManager::getInstance()->runDispatchLoopUntil(500);
        }
        editor->setWindowActive(true);

        std::printf("%d control changes from the modulation wheel over %.0f ms; the editor %s\n", messages,
                    streamMs, onScreen ? "on screen in a window" : "off screen");
        printMachineLoad();
        allLast = runStream("on the machine as it is", *editor, controller) && allLast;
        {
            const BusyProcesses busy(2, busyLimitSeconds);
            allLast = runStream("beside two CPU-bound processes", *editor, controller) && allLast;
        }
        for (const auto bytes : {256 * 1024, 1024 * 1024})
            allLast = runSysExStream(bytes, *editor, ports, controller) && allLast;
        editor->setWindowActive(false);
        window = nullptr;
    }
    Orbek::deleteInstance();
    settings.deleteRecursively();
    return allLast ? 0 : 1;
}
