/*
 * Checks VirtualMidiPorts, which keeps named outputs that pass each message to the function given
 * to addOutput, and named inputs fed through sendToInput. Ports are opened by their index in
 * outputNames() or inputNames(), which follow the order of adding. Output sends reach their
 * function before the call returns, in sending order. Input messages reach an open input's
 * callback on a thread other than the test's, and only between start() and stop(). Each input
 * count is taken after waitUntilDelivered(2000) returns true. Removing a name clears it from both
 * lists and silences handles that are already open.
 */
#include "device/VirtualMidiPorts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Records what arrives on an open input, and on which thread.
struct RecordingCallback : juce::MidiInputCallback
{
    // Delivery comes from another thread, so the lock is held while both vectors grow together;
    // threads[i] is the thread that delivered received[i].
    void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message) override
    {
        const juce::ScopedLock sl(lock);
        received.push_back(message);
        threads.push_back(std::this_thread::get_id());
    }

    // Takes the same lock. The tests read received and threads directly only after count() has
    // shown the number they expect.
    size_t count() const
    {
        const juce::ScopedLock sl(lock);
        return received.size();
    }

    // Guards received and threads, which always grow in the same call.
    juce::CriticalSection lock;
    std::vector<juce::MidiMessage> received;
    std::vector<std::thread::id> threads;
};
} // namespace

TEST(VirtualMidiPorts, OutputsReachTheirReceiverAtOnceInOrder)
{
    VirtualMidiPorts ports;
    std::vector<juce::String> arrived;
    // Each output's function prefixes the note number with its own letter, so the test can tell
    // which output got each message.
    ports.addOutput("Dravin 5 Quib", [&](const juce::MidiMessage& m)
                    { arrived.push_back("A" + juce::String(m.getNoteNumber())); });
    ports.addOutput("Other Synth", [&](const juce::MidiMessage& m)
                    { arrived.push_back("B" + juce::String(m.getNoteNumber())); });
    // Names come back in the order added, so openOutput(1) below opens the second output.
    EXPECT_EQ(ports.outputNames(), juce::StringArray({"Dravin 5 Quib", "Other Synth"}));

    const auto out = ports.openOutput(1);
    ASSERT_NE(out, nullptr);
    // Both send calls deliver before returning, so arrived is checked without waiting. The block's
    // two events arrive in sample-position order, 61 then 62.
    out->sendMessageNow(juce::MidiMessage::noteOn(1, 60, 1.0f));
    juce::MidiBuffer buffer;
    buffer.addEvent(juce::MidiMessage::noteOn(1, 61, 1.0f), 0);
    buffer.addEvent(juce::MidiMessage::noteOn(1, 62, 1.0f), 1);
    out->sendBlockOfMessagesNow(buffer);
    EXPECT_EQ(arrived, (std::vector<juce::String>{"B60", "B61", "B62"}));

    // With two outputs, index 2 is past the end and -1 is negative; both give nullptr rather than
    // a handle.
    EXPECT_EQ(ports.openOutput(2), nullptr);
    EXPECT_EQ(ports.openOutput(-1), nullptr);
    // While this flag is set, opening that name fails; clearing it lets the same index open again.
    ports.setOutputRefusesToOpen("Dravin 5 Quib", true);
    EXPECT_EQ(ports.openOutput(0), nullptr);
    ports.setOutputRefusesToOpen("Dravin 5 Quib", false);
    EXPECT_NE(ports.openOutput(0), nullptr);
}

TEST(VirtualMidiPorts, InputIsDeliveredOnAThreadOfItsOwnWhileStarted)
{
    VirtualMidiPorts ports;
    ports.addInput("Dravin 5 Quib");
    ports.addInput("Other Synth");
    EXPECT_EQ(ports.inputNames(), juce::StringArray({"Dravin 5 Quib", "Other Synth"}));

    RecordingCallback callback;
    const auto in = ports.openInput(0, callback);
    ASSERT_NE(in, nullptr);
    // Inputs follow the same index rule: with two inputs, index 2 yields nullptr.
    EXPECT_EQ(ports.openInput(2, callback), nullptr);

    // Sent before start(); the wait lets any delivery finish, so the zero count below is not a
    // timing accident.
    ports.sendToInput("Dravin 5 Quib", juce::MidiMessage::noteOn(1, 1, 1.0f));
    ASSERT_TRUE(ports.waitUntilDelivered(2000));
    EXPECT_EQ(callback.count(), 0u) << "nothing arrives before the input is started";

    in->start();
    ports.sendToInput("Dravin 5 Quib", juce::MidiMessage::noteOn(1, 2, 1.0f));
    // Note 3 goes to an input that was never opened, so only notes 2 and 4 reach the callback, in
    // sending order.
    ports.sendToInput("Other Synth", juce::MidiMessage::noteOn(1, 3, 1.0f));
    ports.sendToInput("Dravin 5 Quib", juce::MidiMessage::noteOn(1, 4, 1.0f));
    ASSERT_TRUE(ports.waitUntilDelivered(2000));
    ASSERT_EQ(callback.count(), 2u);
    EXPECT_EQ(callback.received[0].getNoteNumber(), 2);
    EXPECT_EQ(callback.received[1].getNoteNumber(), 4);
    EXPECT_NE(callback.threads[0], std::this_thread::get_id());

    // After stop(), messages are dropped again and the count stays at 2.
    in->stop();
    ports.sendToInput("Dravin 5 Quib", juce::MidiMessage::noteOn(1, 5, 1.0f));
    ASSERT_TRUE(ports.waitUntilDelivered(2000));
    EXPECT_EQ(callback.count(), 2u);
}

TEST(VirtualMidiPorts, RemovedPortsGoQuietButOpenHandlesStayValid)
{
    VirtualMidiPorts ports;
    std::atomic<int> arrived{0};
    ports.addOutput("Dravin 5 Quib", [&](const juce::MidiMessage&) { ++arrived; });
    ports.addInput("Dravin 5 Quib");

    RecordingCallback callback;
    const auto out = ports.openOutput(0);
    const auto in = ports.openInput(0, callback);
    in->start();

    // One call removes both the output and the input that share this name.
    ports.removePorts("Dravin 5 Quib");
    EXPECT_TRUE(ports.outputNames().isEmpty());
    EXPECT_TRUE(ports.inputNames().isEmpty());

    // Handles opened before the removal can still be used, but nothing reaches the output's
    // function or the callback.
    out->sendMessageNow(juce::MidiMessage::noteOn(1, 60, 1.0f));
    ports.sendToInput("Dravin 5 Quib", juce::MidiMessage::noteOn(1, 60, 1.0f));
    ASSERT_TRUE(ports.waitUntilDelivered(2000));
    EXPECT_EQ(arrived.load(), 0);
    EXPECT_EQ(callback.count(), 0u);
}
