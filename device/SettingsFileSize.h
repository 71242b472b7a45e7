#pragma once

#include "device/BoundedXml.h"

// JUCE reads a settings file whole, and inflates the compressed form whole, before any check of
// ours sees the "modes" value. A file beyond these sizes is not handed to JUCE at all.
namespace SettingsFileSize
{
// Room for the largest "modes" value that is ever restored, with its key and framing.
constexpr juce::int64 maxBytes = 2 * BoundedXml::maxBytes;

// Whether the bytes of a settings file, and the inflated content of a compressed one ("CPRP"), are
// at most maxBytes. Inflating stops as soon as the limit is passed.
bool isWithinLimit(const juce::MemoryBlock& bytes);
} // namespace SettingsFileSize
