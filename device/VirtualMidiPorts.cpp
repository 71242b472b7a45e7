/*
 * A shared State holds the port lists, the open inputs and a queue of messages under one critical
 * section, and it also runs the delivery thread. The send calls push onto the queue and signal
 * wake. The thread drains the queue and calls every started input whose port still has the queued
 * name. When the queue is empty it signals emptied, which waitUntilDelivered waits on. Handles
 * keep the State alive through shared_ptr and refer to ports by id, so a removed port leaves them
 * quiet rather than dangling.
 */
#include "device/VirtualMidiPorts.h"

#include <deque>
#include <set>

struct VirtualMidiPorts::State : juce::Thread
{
    State() : juce::Thread("virtual MIDI delivery") {}

    struct OutputPort
    {
        juce::String name;
        VirtualMidiPorts::Receiver receiver;
        // Taken from nextId, which port ids and input handles share, so an id stays unique even
        // when a name is removed and added again.
        int id;
    };

    struct InputPort
    {
        juce::String name;
        int id;
    };

    struct OpenInput
    {
        int portId;
        juce::MidiInputCallback* callback;
        // An open input receives nothing until start() sets this, and nothing more after stop().
        bool started = false;
    };

    struct Queued
    {
        juce::String portName;
        juce::MidiMessage message;
        // When not empty, a SysEx not ended yet, as far as it has come.
        juce::MemoryBlock partialSysEx;
    };

    juce::CriticalSection lock;
    std::vector<OutputPort> outputs;
    std::vector<InputPort> inputs;
    // Names whose output openOutput refuses, returning nullptr.
    std::set<juce::String> refusing;
    // Successful openOutput calls per name; it only ever grows.
    std::map<juce::String, int> openings;
    juce::String unavailable;
    std::map<int, OpenInput> openInputs; // keyed by handle number
    std::deque<Queued> queue;
    int nextId = 1;
    juce::WaitableEvent wake;
    juce::WaitableEvent emptied;

    void run() override
    {
        while (!threadShouldExit())
        {
            // Waits with no timeout, so the destructor must signal wake after asking the thread to
            // exit, or the thread would never wake.
            wake.wait(-1);
            deliverQueued();
        }
    }

    void deliverQueued()
    {
        for (;;)
        {
            const juce::ScopedLock sl(lock);
            if (queue.empty())
            {
                // Signalled on each pass that finds the queue empty. waitUntilDelivered still
                // checks the queue itself, because a signal may come from an earlier pass.
                emptied.signal();
                return;
            }
            // Copied before pop_front, which destroys the front element.
            const auto item = queue.front();
            queue.pop_front();

            // Callbacks run under the lock so an input cannot be closed while it is being called.
            for (auto& [handle, open] : openInputs)
                if (open.started && portNamed(open.portId, item.portName))
                {
                    // An empty partialSysEx marks a whole message. A partial one is passed with
                    // timestamp 0.
                    if (item.partialSysEx.isEmpty())
                        open.callback->handleIncomingMidiMessage(nullptr, item.message);
                    else
                        open.callback->handlePartialSysexMessage(
                            nullptr, static_cast<const juce::uint8*>(item.partialSysEx.getData()),
                            static_cast<int>(item.partialSysEx.getSize()), 0);
                }
        }
    }

    // Returns false when no input port has that id any more (after removePorts), which is how
    // handles on removed ports go quiet.
    bool portNamed(int portId, const juce::String& name) const
    {
        for (const auto& port : inputs)
            if (port.id == portId)
                return port.name == name;
        return false;
    }
};

namespace
{
class VirtualOut final : public MidiOut
{
public:
    VirtualOut(std::shared_ptr<VirtualMidiPorts::State> s, int id) : state(std::move(s)), portId(id) {}

    // The receiver is copied under the lock and called outside it, so it never runs while holding
    // the lock. A removed port leaves the receiver empty, and the message is dropped.
    void sendMessageNow(const juce::MidiMessage& message) override
    {
        VirtualMidiPorts::Receiver receiver;
        {
            const juce::ScopedLock sl(state->lock);
            for (const auto& port : state->outputs)
                if (port.id == portId)
                    receiver = port.receiver;
        }
        if (receiver)
            receiver(message);
    }

    void sendBlockOfMessagesNow(const juce::MidiBuffer& buffer) override
    {
        // Each message is sent at once, one by one, and the buffer's sample positions are ignored.
        for (const auto metadata : buffer)
            sendMessageNow(metadata.getMessage());
    }

private:
    std::shared_ptr<VirtualMidiPorts::State> state;
    int portId;
};

class VirtualIn final : public MidiIn
{
public:
    VirtualIn(std::shared_ptr<VirtualMidiPorts::State> s, int h) : state(std::move(s)), handle(h) {}
    // Delivery calls callbacks under this same lock, so once the erase is done the callback is
    // never called again.
    ~VirtualIn() override
    {
        const juce::ScopedLock sl(state->lock);
        state->openInputs.erase(handle);
    }

    void start() override { setStarted(true); }
    void stop() override { setStarted(false); }

private:
    void setStarted(bool started)
    {
        const juce::ScopedLock sl(state->lock);
        if (auto it = state->openInputs.find(handle); it != state->openInputs.end())
            it->second.started = started;
    }

    std::shared_ptr<VirtualMidiPorts::State> state;
    int handle;
};
} // namespace

// The thread is started here, so messages queued at any time afterwards get delivered.
VirtualMidiPorts::VirtualMidiPorts() : state(std::make_shared<State>())
{
    state->startThread();
}

// stopThread waits up to 2000 ms for run() to notice the exit flag.
VirtualMidiPorts::~VirtualMidiPorts()
{
    state->signalThreadShouldExit();
    state->wake.signal();
    state->stopThread(2000);
}

void VirtualMidiPorts::addOutput(const juce::String& name, Receiver receiver)
{
    const juce::ScopedLock sl(state->lock);
    state->outputs.push_back({name, std::move(receiver), state->nextId++});
}

void VirtualMidiPorts::addInput(const juce::String& name)
{
    const juce::ScopedLock sl(state->lock);
    state->inputs.push_back({name, state->nextId++});
}

// Open handles keep their ids. Their lookups then find no port, so the handles stay valid.
void VirtualMidiPorts::removePorts(const juce::String& name)
{
    const juce::ScopedLock sl(state->lock);
    const auto named = [&name](const auto& port) { return port.name == name; };
    state->outputs.erase(std::remove_if(state->outputs.begin(), state->outputs.end(), named),
                         state->outputs.end());
    state->inputs.erase(std::remove_if(state->inputs.begin(), state->inputs.end(), named),
                        state->inputs.end());
}

void VirtualMidiPorts::setUnavailableReason(const juce::String& reason)
{
    const juce::ScopedLock sl(state->lock);
    state->unavailable = reason;
}

juce::String VirtualMidiPorts::unavailableReason()
{
    const juce::ScopedLock sl(state->lock);
    return state->unavailable;
}

void VirtualMidiPorts::setOutputRefusesToOpen(const juce::String& name, bool refuses)
{
    const juce::ScopedLock sl(state->lock);
    if (refuses)
        state->refusing.insert(name);
    else
        state->refusing.erase(name);
}

void VirtualMidiPorts::sendToInput(const juce::String& name, const juce::MidiMessage& message)
{
    {
        const juce::ScopedLock sl(state->lock);
        // The empty partialSysEx marks this item as a whole message.
        state->queue.push_back({name, message, {}});
    }
    state->wake.signal();
}

void VirtualMidiPorts::sendPartialSysExToInput(const juce::String& name, const juce::MemoryBlock& bytesSoFar)
{
    {
        const juce::ScopedLock sl(state->lock);
        state->queue.push_back({name, {}, bytesSoFar});
    }
    state->wake.signal();
}

int VirtualMidiPorts::countOpenInputs(const juce::String& name)
{
    const juce::ScopedLock sl(state->lock);
    // Open inputs are counted whether started or not. Inputs whose port was removed no longer
    // match any name.
    return static_cast<int>(std::count_if(state->openInputs.begin(), state->openInputs.end(),
                                          [&](const auto& open)
                                          { return state->portNamed(open.second.portId, name); }));
}

// Items are popped and delivered under the same lock. So an empty queue seen under the lock means
// the last item's callbacks have already returned.
bool VirtualMidiPorts::waitUntilDelivered(int timeoutMs)
{
    // Both the counter and the deadline are uint32 milliseconds. For example, now 1000 and
    // timeoutMs 500 give a deadline of 1500.
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    for (;;)
    {
        {
            const juce::ScopedLock sl(state->lock);
            if (state->queue.empty())
                return true;
        }
        const auto now = juce::Time::getMillisecondCounter();
        if (now >= deadline)
            return false;
        // Waits only for the time left, then loops to recheck the queue, since the wake may be
        // early or stale.
        state->emptied.wait(static_cast<int>(deadline - now));
    }
}

int VirtualMidiPorts::outputOpenings(const juce::String& name) const
{
    const juce::ScopedLock sl(state->lock);
    const auto found = state->openings.find(name);
    return found != state->openings.end() ? found->second : 0;
}

juce::StringArray VirtualMidiPorts::outputNames()
{
    const juce::ScopedLock sl(state->lock);
    juce::StringArray names;
    for (const auto& port : state->outputs)
        names.add(port.name);
    return names;
}

juce::StringArray VirtualMidiPorts::inputNames()
{
    const juce::ScopedLock sl(state->lock);
    juce::StringArray names;
    for (const auto& port : state->inputs)
        names.add(port.name);
    return names;
}

std::unique_ptr<MidiOut> VirtualMidiPorts::openOutput(int index)
{
    const juce::ScopedLock sl(state->lock);
    // The index follows the current order of outputs, the same order outputNames() lists.
    if (!juce::isPositiveAndBelow(index, static_cast<int>(state->outputs.size())))
        return nullptr;
    const auto& port = state->outputs[static_cast<size_t>(index)];
    if (state->refusing.count(port.name) > 0)
        return nullptr;
    // Counted only after the refusal check passes, so a refused open does not count as an opening.
    ++state->openings[port.name];
    return std::make_unique<VirtualOut>(state, port.id);
}

std::unique_ptr<MidiIn> VirtualMidiPorts::openInput(int index, juce::MidiInputCallback& callback)
{
    const juce::ScopedLock sl(state->lock);
    if (!juce::isPositiveAndBelow(index, static_cast<int>(state->inputs.size())))
        return nullptr;
    const auto handle = state->nextId++;
    // The new input starts with started false, so it receives nothing until start() is called.
    state->openInputs[handle] = {state->inputs[static_cast<size_t>(index)].id, &callback};
    return std::make_unique<VirtualIn>(state, handle);
}
