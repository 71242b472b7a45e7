#pragma once

#include <juce_events/juce_events.h>

// JUCE reads the X connection only when poll() finds its socket readable. But every call that
// waits for an answer from the X server (the pointer's place and the input focus, which an open
// list asks for every 50 ms; a sync) also reads the events that arrived before the answer into
// Xlib's own queue, and the socket is then empty: such an event (a click, a key) waits unseen
// until something else arrives, which on a still mouse can be minutes later. So does a call that
// takes the events of one kind out of the queue (JUCE's wait for its painted images), which reads
// the rest into it. This looks at the queue's length right after each of those calls, on the
// thread that made it, and when events are left there hands them to JUCE's own X handler on the
// message thread. It never wakes on its own: an idle program is not woken.
class QueuedXEvents : private juce::AsyncUpdater
{
public:
    QueuedXEvents();
    ~QueuedXEvents() override;

    // Whether events left in Xlib's queue wait to be handed to JUCE's handler.
    bool isHandOverPending() const { return isUpdatePending(); }
    // Called after each call that can have read events into Xlib's queue.
    void callMade();

private:
    void handleAsyncUpdate() override;
};
