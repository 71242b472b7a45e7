#pragma once

#include <juce_core/juce_core.h>

// The MIDI output the user chose last, or that the editor picked by itself; lives for the whole
// process, and the editor hands it to the device manager to keep for the next start. Message
// thread only.
extern juce::String g_lastSelectedDevice;

// Which of the system's MIDI outputs belong to the maker's devices.
namespace DeviceSelectHelper
{
// The valid output names, without duplicates, in the system's order.
juce::StringArray getDeviceNames();

// True for a name holding "Dravin" and "Quib", or "vorla" and "midi", case ignored.
bool validDeviceName(const juce::String& name);
} // namespace DeviceSelectHelper

// The first valid output that is one of the five models of the product family, or an empty string.
juce::String getFirstDevnamByPidRange();
// The same among names already listed by getDeviceNames().
juce::String getFirstDevnamByPidRange(const juce::StringArray& deviceNames);
