#include "device/JuceMidiPorts.h"

#include <algorithm>
#include <atomic>

#if JUCE_LINUX
#include <alsa/asoundlib.h>
#endif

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

// The lists this thread read last: an index given to open a port refers to the list the caller
// searched, not to a fresh one in which a port plugged or unplugged since would shift it.
thread_local juce::Array<juce::MidiDeviceInfo> lastOutputs, lastInputs;

// The device's entry when it is still there; the identifier stays with the device.
bool stillPresent(const juce::MidiDeviceInfo& device, const juce::Array<juce::MidiDeviceInfo>& now)
{
    return std::any_of(now.begin(), now.end(),
                       [&device](const auto& present) { return present.identifier == device.identifier; });
}

JuceMidiPorts defaultPorts;
std::atomic<MidiPorts*> installed{nullptr};
} // namespace

juce::StringArray JuceMidiPorts::outputNames()
{
    lastOutputs = juce::MidiOutput::getAvailableDevices();
    return namesOf(lastOutputs);
}

juce::StringArray JuceMidiPorts::inputNames()
{
    lastInputs = juce::MidiInput::getAvailableDevices();
    return namesOf(lastInputs);
}

std::unique_ptr<MidiOut> JuceMidiPorts::openOutput(int index)
{
    if (!juce::isPositiveAndBelow(index, lastOutputs.size()) ||
        !stillPresent(lastOutputs[index], juce::MidiOutput::getAvailableDevices()))
        return nullptr;
    auto output = juce::MidiOutput::openDevice(lastOutputs[index].identifier);
    return output == nullptr ? nullptr : std::make_unique<JuceMidiOut>(std::move(output));
}

std::unique_ptr<MidiIn> JuceMidiPorts::openInput(int index, juce::MidiInputCallback& callback)
{
    if (!juce::isPositiveAndBelow(index, lastInputs.size()) ||
        !stillPresent(lastInputs[index], juce::MidiInput::getAvailableDevices()))
        return nullptr;
    auto input = juce::MidiInput::openDevice(lastInputs[index].identifier, &callback);
    return input == nullptr ? nullptr : std::make_unique<JuceMidiIn>(std::move(input));
}

juce::String JuceMidiPorts::unavailableReason()
{
#if JUCE_LINUX
    // JUCE lists no ports when the sequencer does not open, and keeps the reason to itself.
    snd_seq_t* sequencer = nullptr;
    if (const auto error = snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_DUPLEX, 0); error < 0)
        return "cannot open the ALSA sequencer: " + juce::String(snd_strerror(error));
    snd_seq_close(sequencer);
#endif
    return {};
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
