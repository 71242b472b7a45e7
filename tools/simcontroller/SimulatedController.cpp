/*
 * Simulates the controller on virtual MIDI ports. Each incoming message is timed, taken under one
 * lock, and routed by mode either to the dump decoder or to the upgrade decoder. An upgrade
 * request or a reset packet goes through restartInto, which sets restarting at once and leaves the
 * port changes to DelayedActions; its thread later removes the old pair and adds the new one.
 * Getters and wait helpers read state under the same lock, and changeCount grows with each change
 * they could show. play turns the last clean dump's record into a MIDI message on the ordinary
 * input.
 */
#include "tools/simcontroller/SimulatedController.h"

#include "vorla/core/Product.h"

#include <utility>

namespace
{
// Upper bound on how long each delayed port removal waits for queued messages to reach the program
// before the ports go.
constexpr int deliveryWaitMs = 1000;

// True when a behaviour point is set and names this packet's command. For write packets the
// counter must also be equal, so {write, 3} matches only the write packet whose counter is 3.
bool matches(const std::optional<SimulatedController::UpgradePoint>& point, const UpgradePacket& packet)
{
    return point.has_value() && point->command == packet.command &&
           (packet.command != UpgradeCommand::write || point->writePacket == packet.counter);
}

// A productId of 0 or more is taken as given. A negative one is looked up from the port name
// through vorla::Product.
int productFromName(const juce::String& portName, int productId)
{
    return productId >= 0 ? productId : static_cast<int>(vorla::Product::fromDeviceName(portName));
}
} // namespace

// upgradeDecoder is built from productId, which works because productId is declared before it. The
// ordinary ports appear at once, so the controller is visible from construction.
SimulatedController::SimulatedController(VirtualMidiPorts& p, const juce::String& name, int pid)
    : ports(p), portName(name), productId(productFromName(name, pid)), upgradeDecoder(productId)
{
    addOrdinaryPorts();
}

SimulatedController::~SimulatedController()
{
    // The action thread is stopped first, so that no queued port change or acknowledgement runs
    // while the ports are being removed. The upgrade name is removed as well whenever the mode is
    // not ordinary.
    actions.stop();
    ports.removePorts(portName);
    if (getMode() != Mode::ordinary)
        ports.removePorts(upgradePortName);
}

void SimulatedController::addOrdinaryPorts()
{
    // The output receives the program's messages and passes them to receive. The input under the
    // same name is where play sends.
    ports.addOutput(portName, [this](const juce::MidiMessage& m) { receive(m); });
    ports.addInput(portName);
}

void SimulatedController::addUpgradePorts()
{
    ports.addOutput(upgradePortName, [this](const juce::MidiMessage& m) { receive(m); });
    ports.addInput(upgradePortName);
}

// The ports are changed outside the controller's lock: the ports call the controller with theirs.
void SimulatedController::unplug()
{
    // absent is swapped in under the lock and the old mode is kept. Afterwards, outside the lock,
    // the ports that belong to the old mode are removed: the ordinary pair after ordinary mode,
    // the upgrade pair after any other mode.
    Mode was;
    {
        const juce::ScopedLock sl(lock);
        was = std::exchange(mode, Mode::absent);
        if (was != Mode::absent)
            changed();
    }
    if (was != Mode::absent)
        ports.removePorts(was == Mode::ordinary ? portName : juce::String(upgradePortName));
}

void SimulatedController::plugIn()
{
    {
        const juce::ScopedLock sl(lock);
        // A second plugIn while plugged in does nothing. An erased flash sends the controller
        // straight to upgrade mode with a fresh decoder session, as at power-up without usable
        // firmware.
        if (mode != Mode::absent)
            return;
        mode = erased ? Mode::upgrade : Mode::ordinary;
        if (erased)
            upgradeDecoder.beginSession();
        changed();
    }
    // erased is read again here, outside the lock, so that the ports can be added without holding
    // it.
    if (erased)
        addUpgradePorts();
    else
        addOrdinaryPorts();
}

std::vector<DecodedDump> SimulatedController::getDumps() const
{
    const juce::ScopedLock sl(lock);
    // The vector is returned by value, so callers hold their own copy after the lock is released.
    return decoder.completed();
}

bool SimulatedController::waitForDumps(size_t count, int timeoutMs) const
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    // Each pass takes the lock only briefly through getDumps, so receive is never held off for the
    // whole wait.
    while (getDumps().size() < count)
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        juce::Thread::sleep(1);
    }
    return true;
}

void SimulatedController::setUpgradeBehaviour(const UpgradeBehaviour& b)
{
    const juce::ScopedLock sl(lock);
    behaviour = b;
}

SimulatedController::UpgradeState SimulatedController::getUpgradeState() const
{
    const juce::ScopedLock sl(lock);
    // Starts from the counters kept in counts and overlays the live mode, the erased flag and the
    // decoder's flash, faults and write timing. This way all fields come from one moment under one
    // lock.
    auto state = counts;
    state.mode = mode;
    state.erased = erased;
    state.flash = upgradeDecoder.getFlash();
    state.faults = upgradeDecoder.getFaults();
    state.writeTiming = upgradeDecoder.getWriteTiming();
    return state;
}

SimulatedController::Mode SimulatedController::getMode() const
{
    const juce::ScopedLock sl(lock);
    return mode;
}

bool SimulatedController::waitForMode(Mode wanted, int timeoutMs) const
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (getMode() != wanted)
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        juce::Thread::sleep(1);
    }
    return true;
}

int SimulatedController::getChangeCount() const
{
    const juce::ScopedLock sl(lock);
    return changeCount;
}

void SimulatedController::receive(const juce::MidiMessage& message)
{
    // The time is taken before the lock, so waiting for the lock does not shift the recorded
    // arrival time.
    const auto now = juce::Time::getMillisecondCounterHiRes();
    const juce::ScopedLock sl(lock);
    switch (mode)
    {
    case Mode::ordinary:
        handleOrdinary(message, now);
        break;
    case Mode::upgrade:
        handleUpgrade(message, now);
        break;
    // While restarting or absent the controller has no ports of its own, so any message still
    // delivered is dropped.
    case Mode::restarting:
    case Mode::absent:
        break;
    }
}

void SimulatedController::handleOrdinary(const juce::MidiMessage& message, double timeMs)
{
    // Upgrade requests are consumed here and never reach the dump decoder, even one that names
    // another product.
    if (isUpgradeRequest(message))
        return;
    // feed returns true only when a dump has just completed, and that dump is then the last one in
    // completed().
    if (!decoder.feed(message, timeMs))
        return;
    changed();
    const auto& dump = decoder.completed().back();
    // Only a dump without faults replaces the record the controls play by. modeIndex is stored
    // less one, so a dump with mode index 1 gives recordMode 0.
    if (!dump.isClean())
        return;
    record0 = dump.piano;
    record1 = dump.suExPiMo;
    record2 = dump.ud;
    recordMode = dump.modeIndex - 1;
}

ControlSendsList SimulatedController::getControlSends() const
{
    const juce::ScopedLock sl(lock);
    return ControlMessages::fromRecord(record0, record1, record2, recordMode);
}

// Builds the message under the lock from the record's entry cid - 1 and sends it after the lock is
// released. It returns nothing for a cid outside 1 to 7, outside ordinary mode, or for a send code
// not handled below.
std::optional<juce::MidiMessage> SimulatedController::play(int cid, int position)
{
    std::optional<juce::MidiMessage> message;
    {
        const juce::ScopedLock sl(lock);
        if (mode != Mode::ordinary || !juce::isPositiveAndBelow(cid - 1, 7))
            return {};
        const auto sends =
            ControlMessages::fromRecord(record0, record1, record2, recordMode)[static_cast<size_t>(cid - 1)];
        // Both the data byte and the configured number are clamped to 0..127, so a position of 200
        // sends 127.
        const auto data = static_cast<juce::uint8>(juce::jlimit(0, 127, position));
        const auto number = juce::jlimit(0, 127, sends.number);
        switch (sends.code)
        {
        case 9:
            if (cid == 1)
            {
                // The note is shifted by the record's second and third bytes, each counted from 8,
                // the first in steps of 12. With 9 and 6 the shift is 12 - 2 = 10, so position 60
                // plays note 70, clamped to 0..127.
                const auto shift = 12 * (record0[1] - 8) + (record0[2] - 8);
                message = juce::MidiMessage::noteOn(sends.channel, juce::jlimit(0, 127, position + shift),
                                                    static_cast<juce::uint8>(100));
            }
            else
                message = juce::MidiMessage::noteOn(sends.channel, number, data);
            break;
        case 11:
            // The sustain pedal sends one of two values from the first pedal record: its byte 3
            // from position 64 on, and its byte 4 below that.
            if (cid == 2)
                message = juce::MidiMessage::controllerEvent(sends.channel, number,
                                                             position >= 64 ? record1[0][3] : record1[0][4]);
            else
                message = juce::MidiMessage::controllerEvent(sends.channel, number, data);
            break;
        case 12:
            message = juce::MidiMessage::programChange(sends.channel, number);
            break;
        case 14:
            // The 7-bit position becomes the top of the 14-bit pitch-wheel value. 64 << 7 = 8192
            // is the middle, and 127 gives 16256.
            message = juce::MidiMessage::pitchWheel(sends.channel, data << 7);
            break;
        default:
            return {};
        }
    }
    // The message is sent after the lock is released, following the same lock order as unplug.
    ports.sendToInput(portName, *message);
    return message;
}

bool SimulatedController::isUpgradeRequest(const juce::MidiMessage& message)
{
    // Accepts a 9-byte and an 8-byte form, told apart by their fixed trailing bytes. The two bytes
    // after the header carry the 14-bit upgrade id, split into its high and low 7 bits.
    const auto* raw = message.getRawData();
    const auto size = message.getRawDataSize();
    const bool full = size == 9 && raw[5] == 0x00 && raw[6] == 0x7F && raw[7] == 0x7F && raw[8] == 0xF7;
    const bool shortForm = size == 8 && raw[5] == 0x55 && raw[6] == 0x7F && raw[7] == 0xF7;
    if ((!full && !shortForm) || raw[0] != 0xF0 || raw[1] != 0x1D || raw[2] != 0x03)
        return false;

    const auto upgradeId = vorla::pid2Upgpid(productId);
    const bool ours = raw[3] == ((upgradeId >> 7) & 0x7F) && raw[4] == (upgradeId & 0x7F);
    // Products 101 to 104 also restart on the short form. Other products record nothing from it
    // but still consume it.
    const bool takesShortForm = productId >= 101 && productId <= 104;
    changed();
    // A request that names another upgrade id counts as an upgrade fault and causes no restart.
    if (!ours)
        upgradeDecoder.fault(UpgradeFault::wrongUpgradeId);
    else if (full || takesShortForm)
    {
        ++counts.upgradeRequests;
        restartInto(Mode::upgrade, portName, juce::Time::getMillisecondCounterHiRes());
    }
    return true;
}

// Called with the lock held. It sets restarting at once, clears any silence a behaviour set, and
// schedules two actions: at atMs the old ports go, and restartDelayMs later the new pair appears.
// With the default 300 ms, a request at t brings ports back at t + 300.
void SimulatedController::restartInto(Mode next, const juce::String& oldPorts, double atMs)
{
    mode = Mode::restarting;
    silent = false;
    changed();

    // The ports go from another thread: this may run inside one of their receivers, and an
    // answer still queued for the old input must reach the program first.
    actions.callAt(atMs,
                   [this, oldPorts]
                   {
                       ports.waitUntilDelivered(deliveryWaitMs);
                       ports.removePorts(oldPorts);
                   });
    actions.callAt(atMs + behaviour.restartDelayMs,
                   [this, next]
                   {
                       const juce::ScopedLock sl(lock);
                       if (mode != Mode::restarting) // unplugged meanwhile
                           return;
                       if (next == Mode::upgrade)
                       {
                           // beginSession clears the decoder's own erase flag and counter, so
                           // writes after this restart are refused until a new erase packet
                           // arrives.
                           upgradeDecoder.beginSession();
                           addUpgradePorts();
                       }
                       else
                           addOrdinaryPorts();
                       mode = next;
                       changed();
                   });
}

void SimulatedController::handleUpgrade(const juce::MidiMessage& message, double timeMs)
{
    // A new fault alone counts as a change, even when no packet completes.
    const auto faultsBefore = upgradeDecoder.getFaults().size();
    const auto packet = upgradeDecoder.feed(message, timeMs);
    if (upgradeDecoder.getFaults().size() != faultsBefore)
        changed();
    if (!packet)
        return;

    changed();
    switch (packet->command)
    {
    case UpgradeCommand::connect:
        ++counts.connects;
        break;
    case UpgradeCommand::erase:
        // An erase restarts the count of written packets and marks the flash unusable.
        // writeOpening 0 records that no write has arrived since the erase.
        ++counts.erases;
        counts.packetsWritten = 0;
        erased = true;
        writeOpening = 0;
        break;
    case UpgradeCommand::write:
        ++counts.packetsWritten;
        // Remembers which opening of the upgrade output carried this write, for the reset check
        // below.
        writeOpening = ports.outputOpenings(upgradePortName);
        break;
    case UpgradeCommand::reset:
        ++counts.resets;
        // erased clears only when at least one write followed the erase and the reset arrives on
        // the same opening. Writes on opening 2 followed by a reset on opening 2 clear it; a reset
        // on opening 3 keeps it.
        erased = erased && (writeOpening == 0 || ports.outputOpenings(upgradePortName) != writeOpening);
        break;
    }
    answer(*packet, timeMs);
}

void SimulatedController::answer(const UpgradePacket& packet, double timeMs)
{
    // silent latches. Once a packet matches silentFrom, that packet and every later one go
    // unanswered until restartInto clears the flag. dropAnswerTo is used up by its first match, so
    // a repeat of that packet is acknowledged.
    silent = silent || matches(behaviour.silentFrom, packet);
    const bool dropped = matches(behaviour.dropAnswerTo, packet);
    if (dropped)
        behaviour.dropAnswerTo.reset();

    const auto answerAt = timeMs + behaviour.answerDelayMs;
    if (!silent && !dropped)
    {
        // The acknowledgement is a controller-change message on channel 1. Its controller number
        // is the command's code and its value is 0, and it is sent on the upgrade input at
        // answerAt.
        const auto reply = juce::MidiMessage(0xB0, acknowledgementCode(packet.command), 0x00);
        actions.callAt(answerAt, [this, reply] { ports.sendToInput(upgradePortName, reply); });
    }

    // A reset schedules its restart for the answer time: into upgrade mode while the flash is
    // erased, otherwise into ordinary mode. The acknowledgement was queued first.
    if (packet.command == UpgradeCommand::reset)
        restartInto(erased ? Mode::upgrade : Mode::ordinary, upgradePortName, answerAt);
    else if (packet.command == UpgradeCommand::write && behaviour.vanishAfterWritePacket == packet.counter)
    {
        // The controller turns absent right away. Its ports go at the answer time, after queued
        // deliveries, and no restart follows.
        mode = Mode::absent;
        actions.callAt(answerAt,
                       [this]
                       {
                           ports.waitUntilDelivered(deliveryWaitMs);
                           ports.removePorts(upgradePortName);
                       });
    }
}
