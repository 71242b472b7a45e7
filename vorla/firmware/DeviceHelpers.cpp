#include "vorla/firmware/DeviceHelpers.h"

#include "device/MidiPorts.h"

namespace vorla::DeviceHelpers
{
juce::StringArray getDeviceNames(bool outputs)
{
    const auto all = outputs ? MidiPorts::system().outputNames() : MidiPorts::system().inputNames();
    juce::StringArray names;
    for (const auto& name : all)
        if (name.trim().isNotEmpty() && !names.contains(name) && validDeviceName(name, false))
            names.add(name);
    return names;
}

bool validDeviceName(const juce::String& name, bool strict)
{
    return !strict || name.containsWholeWordIgnoreCase("Vorla firmware upgrade");
}
} // namespace vorla::DeviceHelpers
