/*
 * Filters the system's MIDI output names down to the maker's devices, and finds the first whose
 * product id lies in the model range.
 */
#include "editor/DeviceSelectHelper.h"

#include "device/MidiPorts.h"
#include "device/ModelRange.h"
#include "vorla/core/Product.h"

juce::String g_lastSelectedDevice;

namespace DeviceSelectHelper
{
juce::StringArray getDeviceNames()
{
    auto names = MidiPorts::system().outputNames();
    // Duplicates are removed case-sensitively.
    names.removeDuplicates(false);
    // Passing true also drops names that are only whitespace.
    names.removeEmptyStrings(true);

    juce::StringArray valid;
    for (const auto& name : names)
        if (validDeviceName(name))
            valid.add(name);
    return valid;
}

bool validDeviceName(const juce::String& name)
{
    return (name.containsIgnoreCase("Dravin") && name.containsIgnoreCase("Quib")) ||
           (name.containsIgnoreCase("vorla") && name.containsIgnoreCase("midi"));
}
} // namespace DeviceSelectHelper

juce::String getFirstDevnamByPidRange()
{
    return getFirstDevnamByPidRange(DeviceSelectHelper::getDeviceNames());
}

juce::String getFirstDevnamByPidRange(const juce::StringArray& deviceNames)
{
    for (const auto& name : deviceNames)
        if (isPidInRange(static_cast<int>(vorla::Product::fromDeviceName(name))))
            return name;
    return {};
}
