#pragma once

#include <juce_core/juce_core.h>

// Where the maker publishes its firmware lists and files.
namespace vorla::FirmwareServer
{
// The address every list and file path is relative to; ends in "/".
juce::URL getBaseAddress();

// The address of the firmware list that holds a product's versions.
juce::URL listAddressFor(int pid);

// Points the base address elsewhere (a loopback server); an empty URL restores the maker's address.
void setBaseAddressForTesting(const juce::URL& base);

// The schemes a request to `address` and its redirects may use, in curl's list form: HTTPS only,
// and plain HTTP as well for a loopback address (the tests' own server).
juce::String allowedProtocols(const juce::URL& address);
} // namespace vorla::FirmwareServer
