#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

// JUCE reads the X connection only when poll() finds its socket readable. But every call that
// waits for an answer from the X server (the pointer's place and the input focus, which an open
// list asks for every 50 ms; a sync) also reads the events that arrived before the answer into
// Xlib's own queue, and the socket is then empty: such an event (a click, a key) waits unseen
// until something else arrives, which on a still mouse can be minutes later. This hands events
// left in that queue to JUCE's own X handler, at most one interval late. Events are left there
// only by calls that talk to the server, so it looks only for a while after a request or a sync:
// a program that makes none is not woken.
class QueuedXEvents : private juce::Timer
{
public:
    QueuedXEvents();
    ~QueuedXEvents() override;

    // Whether it looks at Xlib's queue, for a while after a request.
    bool isLooking() const { return isTimerRunning(); }
    // Called after each request to the X server.
    void requestMade();

private:
    void timerCallback() override;

    std::atomic<bool> looking{false};
};
