#pragma once

#include "device/MidiPorts.h"

// The MIDI port a command line names, among the system's ports of one direction.
namespace PortChoice
{
enum class Direction
{
    output,
    input
};

struct Choice
{
    int index = -1;       // in the list of names read last, for opening the port
    juce::String name;    // the port's own name
    juce::String problem; // when none is chosen: the line that says why and what there is
    bool found() const { return index >= 0; }
};

// The port of that name: the first of that exact name, or else the only one whose name differs in
// letter case alone. When there is none, the problem lists the ports of the direction, or says that
// there are none and, when the system's MIDI does not work, why.
Choice find(MidiPorts& ports, Direction direction, const juce::String& typed);

// Why the system's MIDI cannot be used, when neither direction has a port; otherwise empty.
juce::String whyNoPorts(MidiPorts& ports);
} // namespace PortChoice
