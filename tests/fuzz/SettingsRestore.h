#pragma once

#include <juce_core/juce_core.h>

// The settings as the program reads them at start-up, in two steps, the second only where the
// first finds maps the device manager uses: most inputs a fuzzer makes hold none, and for those
// the device manager starts from its factory maps whatever the input was.

// Reads a settings file holding `bytes` as the device manager reads it (the checks before JUCE is
// given the file, JUCE's reading, the entries that are not text dropped), without the device
// manager; returns whether its maps are used.
bool settingsFileMapsAreUsed(const juce::MemoryBlock& bytes);

// Whether the "modes" value of a settings file, as JUCE read it, holds maps the device manager
// uses (a tree RestoredModes makes a modes tree of).
bool modesValueIsUsed(const juce::String& value);

// Whether the whole restore is to run for an input whose maps are not used: for the first such
// input of the process. Every other leaves the device manager as that one did.
bool isFirstUnusedInput();

// Starts the device manager afresh on a settings file holding `bytes` and restores the settings,
// then checks that what was restored survives a normal shut-down and the next start unchanged.
void restoreFromSettingsFile(const juce::MemoryBlock& bytes);
