#include "cli/Arguments.h"

#include "device/DocumentChecks.h"
#include "device/ModelRange.h"
#include "vorla/core/Product.h"

namespace Arguments
{
juce::File file(const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(path);
}

juce::Result productId(const CommandLine& line, const juce::String& portName, bool familyOnly, int& pid)
{
    const auto fits = [familyOnly](int id)
    {
        return familyOnly ? isPidInRange(id)
                          : vorla::Product::getName(static_cast<vorla::Product::PID>(id)) != "Unknown";
    };
    const auto wanted = familyOnly ? "a Dravin Quib model (141 to 145)" : "a product of the catalogue";

    if (line.has("pid"))
    {
        const auto text = line.value("pid");
        if (!DocumentChecks::isIntegerInRange(text, 0, 16383) || !fits(text.getIntValue()))
            return juce::Result::fail("--pid " + text + ": not " + wanted);
        pid = text.getIntValue();
        return juce::Result::ok();
    }

    if (portName.isEmpty())
        return juce::Result::fail(juce::String("--pid is needed"));

    const auto recognised = static_cast<int>(vorla::Product::fromDeviceName(portName));
    if (!fits(recognised))
        return juce::Result::fail(portName + ": not " + wanted + " by its name; give --pid");
    pid = recognised;
    return juce::Result::ok();
}
} // namespace Arguments
