#include "device/JuceMidiPorts.h"

#include <atomic>

namespace
{
juce::StringArray namesOf(const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::StringArray names;
    for (const auto& device : devices)
        names.add(device.name);
    return names;
}

class JuceMidiOut final : public MidiOut
{
public:
    explicit JuceMidiOut(std::unique_ptr<juce::MidiOutput> output) : out(std::move(output)) {}
    void sendMessageNow(const juce::MidiMessage& message) override { out->sendMessageNow(message); }
    void sendBlockOfMessagesNow(const juce::MidiBuffer& buffer) override
    {
        out->sendBlockOfMessagesNow(buffer);
    }

private:
    std::unique_ptr<juce::MidiOutput> out;
};

class JuceMidiIn final : public MidiIn
{
public:
    explicit JuceMidiIn(std::unique_ptr<juce::MidiInput> input) : in(std::move(input)) {}
    ~JuceMidiIn() override { in->stop(); }
    void start() override { in->start(); }
    void stop() override { in->stop(); }

private:
    std::unique_ptr<juce::MidiInput> in;
};

JuceMidiPorts defaultPorts;
std::atomic<MidiPorts*> installed{nullptr};
} // namespace

juce::StringArray JuceMidiPorts::outputNames()
{
    return namesOf(juce::MidiOutput::getAvailableDevices());
}

juce::StringArray JuceMidiPorts::inputNames()
{
    return namesOf(juce::MidiInput::getAvailableDevices());
}

std::unique_ptr<MidiOut> JuceMidiPorts::openOutput(int index)
{
    const auto devices = juce::MidiOutput::getAvailableDevices();
    if (!juce::isPositiveAndBelow(index, devices.size()))
        return nullptr;
    auto output = juce::MidiOutput::openDevice(devices[index].identifier);
    return output == nullptr ? nullptr : std::make_unique<JuceMidiOut>(std::move(output));
}

std::unique_ptr<MidiIn> JuceMidiPorts::openInput(int index, juce::MidiInputCallback& callback)
{
    const auto devices = juce::MidiInput::getAvailableDevices();
    if (!juce::isPositiveAndBelow(index, devices.size()))
        return nullptr;
    auto input = juce::MidiInput::openDevice(devices[index].identifier, &callback);
    return input == nullptr ? nullptr : std::make_unique<JuceMidiIn>(std::move(input));
}

MidiPorts& MidiPorts::system()
{
    auto* ports = installed.load();
    return ports != nullptr ? *ports : defaultPorts;
}

void MidiPorts::replaceSystem(MidiPorts* ports)
{
    installed.store(ports);
}
