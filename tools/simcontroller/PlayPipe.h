#pragma once

#include "tools/simcontroller/SimulatedController.h"

#include <juce_core/juce_core.h>

// A named pipe through which tests and the demo play the simulated controller's controls, one
// PlayCommand a line (for example `echo "mod 100" > PIPE`). The pipe is made at the given path
// when nothing is there; a path that holds anything but a pipe of this user is refused. Lines that
// are no command are reported on stderr and skipped.
class PlayPipe final : private juce::Thread
{
public:
    PlayPipe(const juce::File& path, SimulatedController& controller);
    ~PlayPipe() override;

    // Whether the pipe is open and read.
    bool isOpen() const { return fd >= 0; }

private:
    void run() override;
    void perform(const juce::String& line);

    SimulatedController& controller;
    int fd = -1;
};
