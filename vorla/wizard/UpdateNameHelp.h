#pragma once

#include <juce_core/juce_core.h>

namespace vorla::UpdateNameHelp
{
// How the user gets the system to show the device's current port name.
juce::String text();

// Shows the help; on macOS it first opens Apple's Audio MIDI Setup, which the help refers to.
void show();
} // namespace vorla::UpdateNameHelp
