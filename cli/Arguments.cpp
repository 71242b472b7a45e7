/*
 * Turns the values that several commands share into files, the wording of the model range and a
 * product id. Only productId applies rules. An explicit --pid wins over the port name, and the
 * same `fits` test is applied to both sources, so a port name that yields an id outside the
 * admitted set fails just as a bad --pid does.
 */
#include "cli/Arguments.h"

#include "device/DocumentChecks.h"
#include "device/ModelRange.h"
#include "vorla/core/Product.h"
#include "vorla/core/ProductIds.h"

namespace Arguments
{
juce::File file(const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(path);
}

bool isStandardOutput(const juce::String& path)
{
    return path == "-";
}

juce::String modelRange()
{
    const auto model = [](int pid) {
        return juce::String(pid) + " (" + vorla::Product::getName(static_cast<vorla::Product::PID>(pid)) +
               ")";
    };
    return model(vorla::PID_DRAVIN_3_QUIB) + " to " + model(vorla::PID_DRAVIN_8_QUIB);
}

juce::Result productId(const CommandLine& line, const juce::String& portName, bool familyOnly, int& pid)
{
    const auto fits = [familyOnly](int id)
    {
        return familyOnly ? isPidInRange(id)
                          : vorla::Product::getName(static_cast<vorla::Product::PID>(id)) != "Unknown";
    };
    const juce::String wanted = familyOnly ? "a Dravin Quib model" : "a product of the catalogue";
    const auto ids = "; the Dravin Quib models are " + modelRange();

    if (line.has("pid"))
    {
        const auto text = line.value("pid");
        // The text must pass the 0 to 16383 integer test before getIntValue is used on it, and the
        // number must then also pass `fits`. The failure message repeats the text as given.
        if (!DocumentChecks::isIntegerInRange(text, 0, 16383) || !fits(text.getIntValue()))
            return juce::Result::fail("--pid " + text + ": not " + wanted + ids);
        pid = text.getIntValue();
        return juce::Result::ok();
    }

    if (portName.isEmpty())
        return juce::Result::fail("--pid is missing" + ids);

    const auto recognised = static_cast<int>(vorla::Product::fromDeviceName(portName));
    if (!fits(recognised))
        return juce::Result::fail(portName + ": not " + wanted +
                                  " by its name; give --pid, for a Dravin Quib " + modelRange());
    pid = recognised;
    return juce::Result::ok();
}
} // namespace Arguments
