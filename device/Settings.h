#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// The settings file "Mirn.conf" in "VorlaAudio/Mirn": the maps of all modes, the current mode and
// the product id, in JUCE's compressed binary properties format. Written when this is destroyed.
// There is an all-users file and a per-user one (SettingsLocation says where), as JUCE's
// ApplicationProperties keeps them.
class Settings
{
public:
    Settings();
    ~Settings();

    // The all-users file when it can be written, else the per-user one.
    juce::PropertiesFile* getCommonSettings();

    // Whether the settings file in use existed before the program first opened it.
    bool hadOriginal();
    // Writes the settings file in use, as it was before the program first opened it, to a new
    // file beside it ("Mirn.conf.kept", numbered when that exists) and returns that file; File()
    // when there was no such file or the copy cannot be written.
    juce::File keepOriginal();

    // Removes every entry whose key or value JUCE read as bytes that are not UTF-8 text, and
    // returns how many. JUCE writes such a string with another length than it has, so every entry
    // after it, the maps among them, would be read wrongly at the next start.
    int dropEntriesThatAreNotText();

    // What kept the settings in use from being read where they should be (a file that could not
    // be moved to its new place, or one set aside), one sentence each, as logged when it happened.
    const juce::StringArray& getProblems() const { return problems; }

    static juce::PropertiesFile::Options storageParameters();

    // Puts the settings folder under `root` instead of the system's folders; an empty File goes
    // back to the real location. Only tests and the simulator build use this.
    static void setRootFolderForTesting(const juce::File& root);

private:
    // Sets a file aside that JUCE cannot be given (not a regular file, too large, not readable, or
    // not in a form JUCE reads safely), logs that and returns it; remembers the bytes of one it
    // can: JUCE writes the common file back as soon as it is opened (to learn whether it can be
    // written), keeping only what it could read.
    juce::String prepare(const juce::File& file);

    // Declared in this order so that the per-user file, which falls back on the all-users one, goes first.
    std::unique_ptr<juce::PropertiesFile> common;
    std::unique_ptr<juce::PropertiesFile> user;
    bool commonIsReadOnly = false;
    juce::HashMap<juce::String, juce::MemoryBlock> originals;
    juce::StringArray problems;
};
