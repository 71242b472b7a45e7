#pragma once

#include <juce_core/juce_core.h>

// Where the maker publishes its firmware lists and files.
namespace vorla::FirmwareServer
{
// The address every list and file path is relative to; ends in "/".
juce::URL getBaseAddress();

// Points the base address elsewhere (a loopback server); an empty URL restores the maker's address.
void setBaseAddressForTesting(const juce::URL& base);
} // namespace vorla::FirmwareServer
