/*
 * The device decodes each MIDI message the upload sends to its output port and, for every complete
 * packet, takes the next script byte to choose an answer. That answer goes back through its input
 * port either at once or as an action queued on the stepped clock. Three flags record, across all
 * packets, whether any answer was wrong, whether any came late, and whether any came twice.
 */
#include "tests/fuzz/ScriptedUpgradeDevice.h"

ScriptedUpgradeDevice::ScriptedUpgradeDevice(VirtualMidiPorts& p, SteppedClock& c, int productId,
                                             std::vector<std::uint8_t> s)
    : ports(p), clock(c), decoder(productId), script(std::move(s))
{
    // The session begins before the output port exists, so the decoder is ready before any message
    // can reach it.
    decoder.beginSession();
    ports.addOutput(portName, [this](const juce::MidiMessage& m) { receive(m); });
    ports.addInput(portName);
}

ScriptedUpgradeDevice::~ScriptedUpgradeDevice()
{
    // Queued answers capture `this` and the port name, so they are dropped before the ports go and
    // cannot run on a destroyed device.
    clock.dropPending();
    ports.removePorts(portName);
}

void ScriptedUpgradeDevice::receive(const juce::MidiMessage& message)
{
    // A late answer is timed from this stamp, the packet's last message.
    lastMs = clock.nowMs();
    if (const auto packet = decoder.feed(message, lastMs))
        answer(*packet);
}

void ScriptedUpgradeDevice::answer(const UpgradePacket& packet)
{
    const auto right = acknowledgementCode(packet.command);
    // Once the script is spent, the right code is chosen, so the device then answers like a sound
    // one.
    const auto choice = next < script.size() ? script[next++] : right;

    if (choice == 0xFF)
        allRight = allInTime = false;
    else if (choice == 0xFE)
    {
        allRight = allInTime = false;
        ports.sendToInput(portName, juce::MidiMessage(0xF8));
    }
    else if (choice == 0xFD)
    {
        // A duplicate leaves both answer flags as they were.
        duplicated = true;
        ports.sendToInput(portName, juce::MidiMessage(0x90, right, 0x40));
        ports.sendToInput(portName, juce::MidiMessage(0x90, right, 0x40));
    }
    else if (choice >= 0xF0)
    {
        // For example, 0xF0 gives 1 step and 50 ms, 0xF9 gives 10 steps and 5000 ms, and 0xFC
        // gives 13 steps and 8450 ms.
        const auto steps = choice - 0xEF;
        answerLate(packet, 50.0 * steps * steps);
    }
    else
    {
        allRight = allRight && choice == right;
        allInTime = allInTime && choice == right;
        ports.sendToInput(portName, juce::MidiMessage(0xB0, choice, 0x00));
    }
}

void ScriptedUpgradeDevice::answerLate(const UpgradePacket& packet, double delayMs)
{
    const bool write = packet.command == UpgradeCommand::write;
    // For a command, 0xFA gives 6050 ms, which is past both 5940 and 6041, so both flags clear.
    // For a write, 0xF4 gives 1250 ms, which is past 990 but not 6930, so only in-time clears.
    if (delayMs > (write ? longestWriteWaitMs : longestCommandWaitMs))
        allRight = false;
    if (delayMs > (write ? writeWaitMs : commandWaitMs))
        allInTime = false;

    const auto message = juce::MidiMessage(0x90, acknowledgementCode(packet.command), 0x40);
    clock.at(lastMs + delayMs, [this, message] { ports.sendToInput(portName, message); });
}
