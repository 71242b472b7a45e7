/*
 * Keeps the controller's MIDI input open only while it is wanted and the output is present, and
 * throttles what reaches the message thread. On the MIDI thread, each message overwrites latest
 * under latestLock. Only the first message of a burst triggers an async update, because
 * handingOver is then set. handleAsyncUpdate starts the timer, and each tick takes latest and
 * passes it to heard. A tick that finds nothing clears handingOver and stops the timer. An
 * overlong SysEx is recorded once; the async update then closes and reopens the input and reports
 * the byte count.
 */
#include "editor/ControllerListener.h"

#include "device/SysExLimit.h"

#include <utility>

ControllerListener::ControllerListener(std::function<void(const juce::MidiMessage&)> onHeard,
                                       std::function<void(int)> onDropped)
    : heard(std::move(onHeard)), dropped(std::move(onDropped))
{
}

ControllerListener::~ControllerListener()
{
    // Pending async work and the timer are cancelled before the input is released, so no queued
    // callback runs during destruction.
    cancelPendingUpdate();
    stopTimer();
    input = nullptr;
}

void ControllerListener::setWanted(bool isWanted)
{
    // Repeating the current value does nothing.
    if (wanted == isWanted)
        return;
    wanted = isWanted;
    update();
}

void ControllerListener::follow(const juce::String& name, bool isPresent)
{
    // Any change closes the input first, so update opens a fresh port.
    if (name == outputName && isPresent == present)
        return;
    outputName = name;
    present = isPresent;
    close();
    update();
}

void ControllerListener::update()
{
    if (!wanted || !present || outputName.isEmpty())
    {
        close();
        return;
    }
    if (input != nullptr)
        return;

    auto& ports = MidiPorts::system();
    // The input is looked up by the output's name; if no input has that name, it stays closed
    // until the next follow or setWanted.
    const auto index = ports.inputNames().indexOf(outputName);
    if (index < 0)
        return;
    input = ports.openInput(index, *this);
    if (input == nullptr)
        return;
    input->start();
}

void ControllerListener::close()
{
    if (input == nullptr)
        return;
    input->stop();
    input = nullptr;
    // Pending async work and ticks are stopped, then one direct tick passes on whatever message is
    // still waiting.
    cancelPendingUpdate();
    stopTimer();
    // What came in before the input closed is still shown.
    timerCallback();
    const juce::SpinLock::ScopedLockType sl(latestLock);
    // Both flags reset so the next message wakes the handover again and a new overlong SysEx is
    // reported.
    handingOver = false;
    overlongBytes = 0;
}

void ControllerListener::handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message)
{
    // Steady clock and active-sense streams would otherwise keep the timer running forever.
    if (message.isActiveSense() || message.isMidiClock())
        return;
    bool wake = false;
    {
        const juce::SpinLock::ScopedLockType sl(latestLock);
        latest = message;
        // exchange returns the old flag. If three messages come within 10 ms, only the first wakes
        // the thread; the others just replace latest.
        wake = !std::exchange(handingOver, true);
    }
    if (wake)
        triggerAsyncUpdate();
}

void ControllerListener::handlePartialSysexMessage(juce::MidiInput*, const juce::uint8*, int bytesSoFar,
                                                   double)
{
    if (bytesSoFar <= SysExLimit::maxBytes)
        return;
    {
        const juce::SpinLock::ScopedLockType sl(latestLock);
        // Only the first time a SysEx crosses the limit is recorded; later partial calls for it
        // return here.
        if (overlongBytes != 0)
            return;
        overlongBytes = bytesSoFar;
    }
    triggerAsyncUpdate();
}

void ControllerListener::handleAsyncUpdate()
{
    int overlong = 0;
    {
        const juce::SpinLock::ScopedLockType sl(latestLock);
        overlong = overlongBytes;
    }
    // After close, input is null, so a stale overlong count reported after a close is not acted
    // on.
    if (overlong != 0 && input != nullptr)
    {
        close();
        update();
        dropped(overlong);
        return;
    }
    if (input != nullptr)
        startTimer(handOverMs);
}

void ControllerListener::timerCallback()
{
    std::optional<juce::MidiMessage> message;
    {
        const juce::SpinLock::ScopedLockType sl(latestLock);
        // swap takes the message and leaves latest empty for the MIDI thread.
        message.swap(latest);
        if (!message)
            handingOver = false;
    }
    if (message)
        heard(*message);
    else
        stopTimer();
}
