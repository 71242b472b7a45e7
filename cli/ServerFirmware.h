#pragma once

#include <juce_core/juce_core.h>

// A firmware image taken from the firmware server's list, as the wizard's online step takes it.
namespace ServerFirmware
{
// Downloads the listed firmware of a product into `target`: the entry whose version is `version`,
// or the first entry (the one the wizard preselects) when `version` is empty. The message loop
// keeps running meanwhile, and Ctrl-C ends the list fetch or the download. `listedName` gets the
// file name the list gives the image.
juce::Result download(int pid, const juce::String& version, const juce::File& target,
                      juce::String& listedName);
} // namespace ServerFirmware
