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
    // The wider of two rules: the words as whole words in any case, or anywhere in this case.
    const juce::String words("Vorla firmware upgrade");
    return !strict || name.containsWholeWordIgnoreCase(words) || name.contains(words);
}
} // namespace vorla::DeviceHelpers
