#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/Interruption.h"
#include "cli/MappingLoad.h"
#include "cli/PortChoice.h"
#include "cli/Wording.h"
#include "device/DocumentChecks.h"
#include "device/MidiPorts.h"
#include "model/ControlMessages.h"
#include "model/DeviceRecord.h"
#include "model/FactoryTables.h"
#include "model/MessageWords.h"

#include <deque>
#include <utility>

namespace Commands
{
namespace
{
constexpr int sliceMs = 50;
constexpr int presenceCheckMs = 1000;

// A mode by its slug ("Pro Tools") or its name ("Pro Tools (HUI)"), in any case; -1 for none.
int modeNamed(const juce::String& text)
{
    for (int id = 0; id < CtMode::numModes; ++id)
        if (text.equalsIgnoreCase(CtMode::slugForType(id)) || text.equalsIgnoreCase(CtMode::nameForType(id)))
            return id;
    return -1;
}

// Puts the map asked for into the device record; its mode id, or an exit code below 0.
int chooseMap(const CommandLine& line, const Console& console, int& mode)
{
    restoreFactoryRecord();
    if (line.has("map") && line.has("mode"))
        return console.fail(ExitCode::usage,
                            "monitor: --map and --mode do not go together; see tesk monitor --help");

    if (line.has("map"))
    {
        CtMap map{juce::ValueTree()};
        if (const auto failed = loadMapping(line.value("map"), console, map))
            return failed;
        mode = map.getCtMode();
        return ExitCode::ok;
    }

    mode = line.has("mode") ? modeNamed(line.value("mode")) : static_cast<int>(CtMode::nuendo);
    if (mode < 0)
    {
        juce::StringArray modes;
        for (int id = 0; id < CtMode::numModes; ++id)
            modes.add(CtMode::slugForType(id));
        const auto meant = Wording::nearest(line.value("mode"), modes);
        return console.fail(ExitCode::usage,
                            "monitor: --mode " + line.value("mode") + ": no such mode; " +
                                (meant.isNotEmpty() ? "did you mean " + meant.quoted() + "? " : "") +
                                "the modes are " + Wording::listed(modes, true));
    }
    return ExitCode::ok;
}

// Keeps what the input thread receives for the main thread, in order.
class Received final : public juce::MidiInputCallback
{
public:
    void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message) override
    {
        if (message.isActiveSense() || message.isMidiClock())
            return;
        {
            const juce::ScopedLock sl(lock);
            queue.push_back(message);
        }
        arrived.signal();
    }

    std::deque<juce::MidiMessage> take(int waitMs)
    {
        arrived.wait(waitMs);
        const juce::ScopedLock sl(lock);
        return std::exchange(queue, {});
    }

private:
    juce::CriticalSection lock;
    std::deque<juce::MidiMessage> queue;
    juce::WaitableEvent arrived;
};
} // namespace

int monitor(const CommandLine& line, const Console& console)
{
    const auto& port = line.positionals()[0];

    int count = 0;
    if (line.has("count"))
    {
        if (!DocumentChecks::isIntegerInRange(line.value("count"), 1, 1000000000))
            return console.fail(ExitCode::usage,
                                "monitor: --count " + line.value("count") + ": not a number from 1 on");
        count = line.value("count").getIntValue();
    }

    int mode = 0;
    if (const auto code = chooseMap(line, console, mode))
        return code;
    Defa::primeNameTables();
    const auto controls = ControlMessages::fromProcessRecord(mode);

    auto& system = MidiPorts::system();
    const auto chosen = PortChoice::find(system, PortChoice::Direction::input, port);
    if (!chosen.found())
        return console.fail(ExitCode::badPort, chosen.problem);

    const ScopedInterruption interruption;
    Received received;
    const auto input = system.openInput(chosen.index, received);
    if (input == nullptr)
        return console.fail(ExitCode::badPort, chosen.name + ": could not open device");
    input->start();

    int printed = 0;
    auto nextPresenceCheck = juce::Time::getMillisecondCounter() + presenceCheckMs;
    while (!ScopedInterruption::raised())
    {
        for (const auto& message : received.take(sliceMs))
        {
            const auto cid = ControlMessages::controlFor(controls, message);
            const auto control =
                cid != 0 ? ControlMessages::controlName(cid) : juce::String("no control of the map");
            console.print(control + ": " + MessageWords::describe(message, mode, cid));
            if (++printed == count)
                return ExitCode::ok;
        }
        if (juce::Time::getMillisecondCounter() >= nextPresenceCheck)
        {
            if (!system.inputNames().contains(chosen.name))
                return console.fail(ExitCode::badPort, chosen.name + ": device went away");
            nextPresenceCheck = juce::Time::getMillisecondCounter() + presenceCheckMs;
        }
    }
    input->stop();
    return ExitCode::interrupted;
}
} // namespace Commands
