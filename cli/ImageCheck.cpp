/*
 * Checks a firmware file for a product in two steps: first the product's file-name rule on the
 * name without its last extension, then FirmwareFile::check. nameWarning words a warning when a
 * name that the rule accepts names another product.
 */
#include "cli/ImageCheck.h"

#include "cli/Wording.h"
#include "vorla/core/FirmwareFile.h"
#include "vorla/core/Product.h"

namespace ImageCheck
{
namespace
{
juce::String baseName(const juce::String& name)
{
    // Only the last extension is dropped, so "a.b.bin" gives "a.b", and a name without a dot is
    // kept whole.
    return name.upToLastOccurrenceOf(".", false, false);
}

juce::String product(int pid)
{
    return vorla::Product::getName(static_cast<vorla::Product::PID>(pid)) + " (" + juce::String(pid) + ")";
}
} // namespace

juce::Result check(const juce::File& file, int pid, const juce::String& name)
{
    if (!vorla::Product::isValidFirmwareName(pid, baseName(name)))
        return juce::Result::fail("not the matching firmware: the name " + name.quoted() +
                                  " is not a firmware name of the " + product(pid));
    if (const auto checked = vorla::FirmwareFile::check(file, pid, name); checked.failed())
        return juce::Result::fail(Wording::asOwnLine(checked.getErrorMessage()));
    return juce::Result::ok();
}

juce::String nameWarning(int pid, const juce::String& name)
{
    // No rule accepts an empty name, unless it accepts every name.
    if (!vorla::Product::isValidFirmwareName(pid, {}))
        return {};
    const auto recognised = vorla::Product::fromDeviceName(baseName(name));
    const auto named = static_cast<int>(recognised);
    // No warning is given when the name matches no product or names the chosen one.
    if (recognised.isUnknown() || named == pid)
        return {};
    return "warning: the name names the " + product(named) + ", not the " + product(pid) + "; for the " +
           vorla::Product::getName(static_cast<vorla::Product::PID>(pid)) +
           " no name is refused and the content does not show the model";
}
} // namespace ImageCheck
