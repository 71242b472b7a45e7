#include "tools/simcontroller/SimulatedController.h"

SimulatedController::SimulatedController(VirtualMidiPorts& p, const juce::String& name)
    : ports(p), portName(name)
{
    ports.addOutput(portName, [this](const juce::MidiMessage& m) { receive(m); });
    ports.addInput(portName);
}

SimulatedController::~SimulatedController()
{
    ports.removePorts(portName);
}

std::vector<DecodedDump> SimulatedController::getDumps() const
{
    const juce::ScopedLock sl(lock);
    return decoder.completed();
}

bool SimulatedController::waitForDumps(size_t count, int timeoutMs) const
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (getDumps().size() < count)
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        juce::Thread::sleep(1);
    }
    return true;
}

void SimulatedController::receive(const juce::MidiMessage& message)
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    const juce::ScopedLock sl(lock);
    switch (mode)
    {
    case Mode::ordinary:
        handleOrdinary(message, now);
        break;
    }
}

void SimulatedController::handleOrdinary(const juce::MidiMessage& message, double timeMs)
{
    decoder.feed(message, timeMs);
}
