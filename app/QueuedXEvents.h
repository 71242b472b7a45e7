#pragma once

#include <juce_events/juce_events.h>

// JUCE reads the X connection only when poll() finds its socket readable. But every call that
// waits for an answer from the X server (the pointer's place and the input focus, which an open
// list asks for every 50 ms; a sync) also reads the events that arrived before the answer into
// Xlib's own queue, and the socket is then empty: such an event (a click, a key) waits unseen
// until something else arrives, which on a still mouse can be minutes later. This hands events
// left in that queue to JUCE's own X handler, at most one interval late.
class QueuedXEvents : private juce::Timer
{
public:
    QueuedXEvents();
    ~QueuedXEvents() override;

private:
    void timerCallback() override;
};
