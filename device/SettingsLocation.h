#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Where the settings files live. The all-users file is where JUCE puts it (/var/VorlaAudio/Mirn on
// Linux). On Linux the per-user file follows the XDG convention, under $XDG_CONFIG_HOME when that
// is an absolute path (by default ~/.config), instead of JUCE's folder in the top of the home
// folder, where earlier releases kept it; elsewhere it is where JUCE puts it.
namespace SettingsLocation
{
juce::File commonFile(const juce::PropertiesFile::Options& options);
juce::File userFile(const juce::PropertiesFile::Options& options);

// The per-user file where earlier releases kept it; the same as userFile() where that did not move.
juce::File oldUserFile(const juce::PropertiesFile::Options& options);

struct Choice
{
    // The per-user file to read and write.
    juce::File file;
    // Why it is not userFile() as it should be; empty when it is.
    juce::String problem;
};

// The per-user file to use. A file left at the old place is moved to the new one first, once, under
// a lock on the new folder (the user's own), so that two starts at once never both move it and
// neither reads the old place meanwhile: a regular file is renamed (or copied, then removed,
// across file systems); a link is left as it is and the content of its target copied. Of the old
// folders only the ones left empty go, and none when one of them is a link. Where the new place
// cannot hold the settings (it cannot be made, or something that is not a readable settings file
// stands there) while the old file can be read, the old file is used where it is and the problem
// told.
Choice chooseUserFile(const juce::PropertiesFile::Options& options);
} // namespace SettingsLocation
