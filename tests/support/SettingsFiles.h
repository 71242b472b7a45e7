#pragma once

#include "device/Settings.h"

// Writes the settings file the way the program does (JUCE's compressed binary properties format),
// at the location the settings store reads, with `modes` as the value of the key "modes".
inline void writeSettingsFile(const juce::String& modes)
{
    juce::PropertiesFile file(Settings::storageParameters());
    file.setValue("modes", modes);
    file.saveIfNeeded();
}

// The XML text stored under "modes", read back through JUCE's own properties file.
inline juce::String readSettingsModes()
{
    juce::PropertiesFile file(Settings::storageParameters());
    return file.getValue("modes");
}
