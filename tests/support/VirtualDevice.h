#pragma once

#include "tools/simcontroller/SimulatedController.h"

// Virtual MIDI ports installed as the system's ports for the lifetime of a test, with one
// simulated controller attached.
struct VirtualDevice
{
    explicit VirtualDevice(const juce::String& portName = "Dravin 5 Quib") : controller(ports, portName) {}

    VirtualMidiPorts ports;
    ScopedMidiPortsReplacement replacement{ports};
    SimulatedController controller;
};
