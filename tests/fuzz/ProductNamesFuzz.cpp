// Product recognition from MIDI port names (the upgrader's and the editor's) and the firmware
// file-name rule. Input: two bytes of product id, then names, one a line.
#include "device/ModelRange.h"
#include "device/VirtualMidiPorts.h"
#include "editor/DeviceSelectHelper.h"
#include "tests/fuzz/FuzzSupport.h"
#include "vorla/core/Product.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::initialise();
    if (size < 2)
        return 0;
    // One set of ports for the process, emptied after each input: ports start a thread.
    static VirtualMidiPorts ports;
    static const ScopedMidiPortsReplacement replacement(ports);

    const int pid = static_cast<int16_t>(data[0] | (data[1] << 8));
    const auto names = juce::StringArray::fromLines(FuzzSupport::textOf(data + 2, size - 2));

    for (const auto& name : names)
    {
        const auto product = vorla::Product::fromDeviceName(name);
        if (!product.isUnknown() && product.getName() == "Unknown")
            FuzzSupport::fail("a port name gave an id outside the table: " + juce::String(int(product)));
        if (int(vorla::Product::fromDeviceName(" " + name.toUpperCase() + "\t")) != int(product) &&
            name.toUpperCase().toLowerCase() == name.toLowerCase())
            FuzzSupport::fail("recognition depends on case or surrounding blanks: " + name);

        const auto accepted = vorla::Product::isValidFirmwareName(pid, name);
        if (!accepted && (isPidInRange(pid) || pid == vorla::Product::Unknown))
            FuzzSupport::fail("a file name was refused for a product that takes any: " + name);

        ports.addOutput(name, [](const juce::MidiMessage&) {});
    }

    const auto first = getFirstDevnamByPidRange();
    for (const auto& name : names)
        ports.removePorts(name);
    if (first.isNotEmpty() && (!names.contains(first) || !DeviceSelectHelper::validDeviceName(first) ||
                               !isPidInRange(static_cast<int>(vorla::Product::fromDeviceName(first)))))
        FuzzSupport::fail("the editor picked a port of no model of the family: " + first);
    return 0;
}
