#pragma once

#include "device/VirtualMidiPorts.h"
#include "tools/simcontroller/SimulatedController.h"

#include <memory>

// The hardware of the simulator build: in-process MIDI ports put in place of the system's, with a
// simulated 'Dravin 5 Quib' plugged in unless none is wanted.
class SimulatedHardware
{
public:
    // The controller, if attached, misbehaves in upgrade mode as `upgradeBehaviour` says.
    SimulatedHardware(bool attachController, const SimulatedController::UpgradeBehaviour& upgradeBehaviour);
    ~SimulatedHardware();

    // Null when no controller is attached.
    const SimulatedController* getController() const { return controller.get(); }

private:
    VirtualMidiPorts ports;
    ScopedMidiPortsReplacement replacement{ports};
    std::unique_ptr<SimulatedController> controller;

    JUCE_DECLARE_NON_COPYABLE(SimulatedHardware)
};
