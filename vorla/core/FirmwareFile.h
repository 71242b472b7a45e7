#pragma once

#include "vorla/firmware/UpgradeMessages.h"

namespace vorla::FirmwareFile
{
// Whether a local firmware image fits a product: the product's file-name rule and the size limits
// of an upload. The failure message gives the reason.
juce::Result check(const juce::File& file, int pid);
} // namespace vorla::FirmwareFile
