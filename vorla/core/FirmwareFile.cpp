#include "vorla/core/FirmwareFile.h"

#include "vorla/core/Product.h"

namespace vorla::FirmwareFile
{
juce::Result check(const juce::File& file, int pid)
{
    return check(file, pid, file.getFileName());
}

juce::Result check(const juce::File& file, int pid, const juce::String& name)
{
    if (!file.existsAsFile())
        return juce::Result::fail("no such file");

    const auto product = Product(pid);
    if (!Product::isValidFirmwareName(pid, name.upToLastOccurrenceOf(".", false, false)))
        return juce::Result::fail("Not the matching firmware! (the name \"" + name +
                                  "\" is not a firmware name of the " + product.getName() + ")");

    const auto size = file.getSize();
    if (size < minImageSize || size > maxImageSize)
        return juce::Result::fail(juce::String(size) + " bytes; a firmware image has " +
                                  juce::String(minImageSize) + " to " + juce::String(maxImageSize) +
                                  " bytes");

    if (!juce::FileInputStream(file).openedOk())
        return juce::Result::fail("cannot be read");

    return juce::Result::ok();
}
} // namespace vorla::FirmwareFile
