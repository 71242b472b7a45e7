#include "tests/fuzz/ScriptedUpgradeDevice.h"

ScriptedUpgradeDevice::ScriptedUpgradeDevice(VirtualMidiPorts& p, int productId, std::vector<std::uint8_t> s)
    : ports(p), decoder(productId), script(std::move(s))
{
    decoder.beginSession();
    ports.addOutput(portName, [this](const juce::MidiMessage& m) { receive(m); });
    ports.addInput(portName);
}

void ScriptedUpgradeDevice::receive(const juce::MidiMessage& message)
{
    if (const auto packet = decoder.feed(message, 0.0))
        answer(*packet);
}

void ScriptedUpgradeDevice::answer(const UpgradePacket& packet)
{
    const auto right = acknowledgementCode(packet.command);
    const auto choice = next < script.size() ? script[next++] : right;

    if (choice == 0xFF)
        allRight = false;
    else if (choice == 0xFE)
    {
        allRight = false;
        ports.sendToInput(portName, juce::MidiMessage(0xF8));
    }
    else if (choice == 0xFD)
    {
        duplicated = true;
        ports.sendToInput(portName, juce::MidiMessage(0x90, right, 0x40));
        ports.sendToInput(portName, juce::MidiMessage(0x90, right, 0x40));
    }
    else
    {
        allRight = allRight && choice == right;
        ports.sendToInput(portName, juce::MidiMessage(0xB0, choice, 0x00));
    }
}
