#pragma once

#include "device/VirtualMidiPorts.h"
#include "tools/simcontroller/PlayPipe.h"
#include "tools/simcontroller/SimulatedController.h"

#include <juce_events/juce_events.h>

#include <memory>

// The hardware of the simulator build: in-process MIDI ports put in place of the system's, with a
// simulated 'Dravin 5 Quib' attached unless none is wanted. While it exists, the signal SIGUSR1
// unplugs the controller and SIGUSR2 plugs it in, for the demo and the on-screen tests; a play
// pipe, when one is named, plays its controls.
class SimulatedHardware final
{
public:
    // The controller, if attached, starts unplugged when asked, and misbehaves in upgrade mode as
    // `upgradeBehaviour` says; `playPipe`, when not empty, is the path of its play pipe.
    SimulatedHardware(bool attachController, bool unpluggedAtStart,
                      const SimulatedController::UpgradeBehaviour& upgradeBehaviour,
                      const juce::String& playPipe);
    ~SimulatedHardware();

    // Null when no controller is attached.
    const SimulatedController* getController() const { return controller.get(); }

private:
    // The signal handlers write the signal's number to a pipe, which the message loop watches;
    // this acts on what it reads there.
    void actOnSignals(int pipeEnd);

    VirtualMidiPorts ports;
    ScopedMidiPortsReplacement replacement{ports};
    std::unique_ptr<SimulatedController> controller;
    std::unique_ptr<PlayPipe> playPipe;

    JUCE_DECLARE_NON_COPYABLE(SimulatedHardware)
};
