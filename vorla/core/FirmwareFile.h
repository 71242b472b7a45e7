#pragma once

#include <juce_core/juce_core.h>

namespace vorla::FirmwareFile
{
constexpr juce::int64 minBytes = 512;
constexpr juce::int64 maxBytes = 63487;

// Whether a local firmware image fits a product: the product's file-name rule and the size limits
// of an upload. The failure message gives the reason.
juce::Result check(const juce::File& file, int pid);
} // namespace vorla::FirmwareFile
