#pragma once

#include <juce_core/juce_core.h>

// Whether JUCE will be able to write a settings file at shut-down: its folder exists or can be
// made, the file is not a folder, and a file can be written beside it (JUCE writes a temporary
// file there and renames it over the settings file). Leaves nothing behind.
bool canWriteSettingsFile(const juce::File& file);
