/*
 * Prints what a MIDI input receives, one line per message, naming the control of the chosen
 * mapping that the message belongs to. monitor checks --count, has chooseMap put a mapping or a
 * mode into the device record, and builds the control table from that record before it opens the
 * input with a Received object as its callback. The input thread only queues into Received; the
 * main thread takes the queue every 50 ms, prints it, reopens the input after an overlong SysEx
 * and checks once a second that the port still exists. It returns on Ctrl-C, after --count
 * messages or when the device goes away.
 */
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/Interruption.h"
#include "cli/MappingLoad.h"
#include "cli/PortChoice.h"
#include "cli/Wording.h"
#include "device/DocumentChecks.h"
#include "device/MidiPorts.h"
#include "device/SysExLimit.h"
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
// One take waits at most this long, which also bounds how late Ctrl-C is noticed.
constexpr int monitorSliceMs = 50;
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
    // The factory record is put back first, so a run with --mode or with neither option uses the
    // factory assignment rather than whatever the record held.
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

    // With neither option the mode is nuendo; an unknown --mode name gives -1.
    mode = line.has("mode") ? modeNamed(line.value("mode")) : static_cast<int>(CtMode::nuendo);
    if (mode < 0)
    {
        juce::StringArray modes;
        for (int id = 0; id < CtMode::numModes; ++id)
            modes.add(CtMode::slugForType(id));
        // When nearest gives an empty string, the message carries no suggestion.
        const auto meant = Wording::nearest(line.value("mode"), modes);
        return console.fail(ExitCode::usage,
                            "monitor: --mode " + line.value("mode") + ": no such mode; " +
                                (meant.isNotEmpty() ? "did you mean " + meant.quoted() + "? " : "") +
                                "the modes are " + Wording::listed(modes, true));
    }
    return ExitCode::ok;
}

// Keeps what the input thread receives for the main thread, in order. While the output blocks (a
// paused pager, a full pipe) what comes beyond maxQueued messages or maxQueuedBytes is dropped and
// counted. A SysEx that grows past SysExLimit::maxBytes without ending is counted too, for the main
// thread to open the input again.
class Received final : public juce::MidiInputCallback
{
public:
    // Both limits count what was queued since the last take, because take resets queuedBytes.
    static constexpr size_t maxQueued = 10000;
    static constexpr size_t maxQueuedBytes = 4 * SysExLimit::maxBytes;

    struct Taken
    {
        std::deque<juce::MidiMessage> messages;
        int dropped = 0;
        int overlongBytes = 0;
    };

    void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message) override
    {
        // Active sensing and clock are dropped before the lock, so they neither fill the queue nor
        // wake the main thread.
        if (message.isActiveSense() || message.isMidiClock())
            return;
        {
            const juce::ScopedLock sl(lock);
            const auto bytes = static_cast<size_t>(message.getRawDataSize());
            // A message is queued only if both limits still hold with it: with 9,999 messages
            // queued one more fits, and the next is counted as dropped.
            if (taken.messages.size() < maxQueued && queuedBytes + bytes <= maxQueuedBytes)
            {
                taken.messages.push_back(message);
                queuedBytes += bytes;
            }
            else
                ++taken.dropped;
        }
        // Signalled outside the lock, and also for a dropped message, so that the main thread
        // wakes and reports the drop.
        arrived.signal();
    }

    void handlePartialSysexMessage(juce::MidiInput*, const juce::uint8*, int bytesSoFar, double) override
    {
        // Partial SysEx data is ignored until it grows past SysExLimit::maxBytes.
        if (bytesSoFar <= SysExLimit::maxBytes)
            return;
        {
            const juce::ScopedLock sl(lock);
            // Only the first size past the limit is kept until the next take, so one overlong
            // SysEx leads to one reopen.
            if (taken.overlongBytes != 0)
                return;
            taken.overlongBytes = bytesSoFar;
        }
        arrived.signal();
    }

    Taken take(int waitMs)
    {
        // Returns when a message has signalled or after waitMs, and then takes whatever is queued,
        // possibly nothing.
        arrived.wait(waitMs);
        const juce::ScopedLock sl(lock);
        queuedBytes = 0;
        // Hands the whole Taken to the caller and leaves an empty one, so the dropped and overlong
        // counts start over for the next slice.
        return std::exchange(taken, {});
    }

private:
    juce::CriticalSection lock;
    Taken taken;
    size_t queuedBytes = 0;
    juce::WaitableEvent arrived;
};
} // namespace

int monitor(const CommandLine& line, const Console& console)
{
    const auto& port = line.positionals()[0];

    int count = 0;
    if (line.has("count"))
    {
        // The range keeps the value inside int, so getIntValue below cannot overflow.
        if (!DocumentChecks::isIntegerInRange(line.value("count"), 1, 1000000000))
            return console.fail(ExitCode::usage,
                                "monitor: --count " + line.value("count") + ": not a number from 1 on");
        // Without --count, count stays 0; printed is at least 1 when compared, so 0 means no
        // limit.
        count = line.value("count").getIntValue();
    }

    int mode = 0;
    if (const auto code = chooseMap(line, console, mode))
        return code;
    Defa::primeNameTables();
    // Built from the process record that chooseMap has just set, for the chosen mode.
    const auto controls = ControlMessages::fromProcessRecord(mode);

    auto& system = MidiPorts::system();
    const auto chosen = PortChoice::find(system, PortChoice::Direction::input, port);
    if (!chosen.found())
        return console.fail(ExitCode::badPort, chosen.problem);

    // Installed before the input opens and restored on every return; Ctrl-C only ends the loop
    // below.
    const ScopedInterruption interruption;
    // Declared before input, so input is destroyed first and its callback cannot outlive received.
    Received received;
    auto input = system.openInput(chosen.index, received);
    if (input == nullptr)
        return console.fail(ExitCode::badPort, chosen.name + ": could not open device");
    input->start();

    int printed = 0;
    auto nextPresenceCheck = juce::Time::getMillisecondCounter() + presenceCheckMs;
    while (!ScopedInterruption::raised())
    {
        auto taken = received.take(monitorSliceMs);
        if (taken.dropped > 0)
            console.warn("monitor: " + juce::String(taken.dropped) +
                         " message(s) dropped while the output did not keep up");
        if (taken.overlongBytes > 0)
        {
            // Opening the input again frees what JUCE gathered of the SysEx.
            input->stop();
            // The old input is released before the same port is opened again.
            input = nullptr;
            // The index is looked up by name again, since the list may have changed since
            // PortChoice::find read it.
            input = system.openInput(system.inputNames().indexOf(chosen.name, false), received);
            if (input == nullptr)
                return console.fail(ExitCode::badPort, chosen.name + ": could not open device again");
            input->start();
            console.warn("monitor: a SysEx of " + juce::String(taken.overlongBytes) +
                         " bytes with no end yet was dropped");
        }
        for (const auto& message : taken.messages)
        {
            // A cid of 0 means the message belongs to no control of the map; describe is still
            // given it.
            const auto cid = ControlMessages::controlFor(controls, message);
            const auto control =
                cid != 0 ? ControlMessages::controlName(cid) : juce::String("no control of the map");
            console.print(control + ": " + MessageWords::describe(message, mode, cid));
            if (++printed == count)
                return ExitCode::ok;
        }
        // The port list is read about once a second, not on every 50 ms slice.
        if (juce::Time::getMillisecondCounter() >= nextPresenceCheck)
        {
            if (!system.inputNames().contains(chosen.name))
                return console.fail(ExitCode::badPort, chosen.name + ": device went away");
            nextPresenceCheck = juce::Time::getMillisecondCounter() + presenceCheckMs;
        }
    }
    // Only the Ctrl-C path ends here, with the interrupted exit code; reaching the count or losing
    // the device returns from inside the loop.
    input->stop();
    return ExitCode::interrupted;
}
} // namespace Commands
