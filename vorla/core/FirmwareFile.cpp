#include "vorla/core/FirmwareFile.h"

#include "vorla/core/Product.h"

namespace vorla::FirmwareFile
{
juce::Result check(const juce::File& file, int pid)
{
    if (!file.existsAsFile())
        return juce::Result::fail("no such file");

    const auto product = Product(pid);
    if (!Product::isValidFirmwareName(pid, file.getFileNameWithoutExtension()))
        return juce::Result::fail("Not the matching firmware! (the name \"" + file.getFileName() +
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
