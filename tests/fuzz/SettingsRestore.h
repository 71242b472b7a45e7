#pragma once

#include <juce_core/juce_core.h>

// The settings as the program reads them at start-up, in two steps, the second only where the
// first finds maps the device manager uses: most inputs a fuzzer makes hold none, and for those
// the device manager starts from its factory maps whatever the input was; and only for a start not
// seen before.

// What the device manager starts from when JUCE read `entries` from its settings file (in their
// order): every entry, with the maps as RestoredModes leaves them. Empty when the maps are not used.
juce::String startFrom(const juce::StringPairArray& entries);

// The same for a settings file holding `bytes`, read as the device manager reads it (the checks
// before JUCE is given the file, JUCE's reading, the entries that are not text dropped), without
// the device manager.
juce::String startFromSettingsFile(const juce::MemoryBlock& bytes);

// Whether the whole restore and restart are to run for an input: for the first input of the
// process whose maps are not used (the maps of every such input are the factory maps, whose
// restart that one checks), and for the first input that starts the device manager from `start`
// (it is deterministic: a start already seen to survive a restart survives it again).
bool isNewStart(const juce::String& start);

// Starts the device manager afresh on a settings file holding `bytes` and restores the settings,
// then checks that what was restored survives a normal shut-down and the next start unchanged.
void restoreFromSettingsFile(const juce::MemoryBlock& bytes);
