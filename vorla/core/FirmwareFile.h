#pragma once

#include "vorla/firmware/UpgradeMessages.h"

namespace vorla::FirmwareFile
{
// Whether a local firmware image fits a product: the product's file-name rule and the size limits
// of an upload. The failure message gives the reason.
juce::Result check(const juce::File& file, int pid);
// The same for a file kept under another name (a download), with `name` for the file-name rule.
juce::Result check(const juce::File& file, int pid, const juce::String& name);
} // namespace vorla::FirmwareFile
