/*
 * Checks a local firmware image before upload, in this order: it must exist, be a regular file,
 * carry one of the product's firmware names, and lie within the image size limits. Each failure
 * comes back as a readable reason.
 */
#include "vorla/core/FirmwareFile.h"

#include "device/RegularFile.h"
#include "vorla/core/Product.h"

namespace vorla::FirmwareFile
{
juce::Result check(const juce::File& file, int pid)
{
    return check(file, pid, file.getFileName());
}

juce::Result check(const juce::File& file, int pid, const juce::String& name)
{
    if (!file.exists())
        return juce::Result::fail("no such file");
    if (!RegularFile::isRegular(file))
        return juce::Result::fail("not a regular file");

    const auto product = Product(pid);
    // Only the text before the last dot is tested, so the extension plays no part; a name without
    // a dot is tested whole.
    if (!Product::isValidFirmwareName(pid, name.upToLastOccurrenceOf(".", false, false)))
        return juce::Result::fail("Not the matching firmware! (the name \"" + name +
                                  "\" is not a firmware name of the " + product.getName() + ")");

    const auto contents = RegularFile::read(file, maxImageSize);
    // The read stops at maxImageSize. For a tooLarge file the size comes from the file system, so
    // the message can give the real length.
    const auto size = contents.status == RegularFile::Status::tooLarge
                          ? file.getSize()
                          : static_cast<juce::int64>(contents.bytes.getSize());
    if (contents.status != RegularFile::Status::ok && contents.status != RegularFile::Status::tooLarge)
        return juce::Result::fail(RegularFile::describe(contents.status));
    // Both bounds are inclusive: a file of exactly maxImageSize bytes passes.
    if (size < minImageSize || size > maxImageSize)
        return juce::Result::fail(juce::String(size) + " bytes; a firmware image has " +
                                  juce::String(minImageSize) + " to " + juce::String(maxImageSize) +
                                  " bytes");

    return juce::Result::ok();
}
} // namespace vorla::FirmwareFile
