#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Where the settings files live. The all-users file is where JUCE puts it (/var/VorlaAudio/Mirn on
// Linux). On Linux the per-user file follows the XDG convention, under $XDG_CONFIG_HOME (by
// default ~/.config), instead of JUCE's folder in the top of the home folder, where earlier
// releases kept it; elsewhere it is where JUCE puts it.
namespace SettingsLocation
{
juce::File commonFile(const juce::PropertiesFile::Options& options);
juce::File userFile(const juce::PropertiesFile::Options& options);

// The per-user file where earlier releases kept it; the same as userFile() where that did not move.
juce::File oldUserFile(const juce::PropertiesFile::Options& options);

// Moves a per-user file left at the old place to the new one, unless a file is there already, and
// removes the old folders when that leaves them empty. False when a move was due and failed.
bool moveOldUserFile(const juce::PropertiesFile::Options& options);
} // namespace SettingsLocation
