#pragma once

#include <juce_core/juce_core.h>

// Starts the device manager afresh on a settings file holding `bytes` and restores the settings,
// then checks that what was restored survives a normal shut-down and the next start unchanged.
void restoreFromSettingsFile(const juce::MemoryBlock& bytes);
