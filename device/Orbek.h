#pragma once

#include "model/CtMap.h"
#include "vorla/core/ProductIds.h"

#include <memory>

// The device manager: owns the maps of all modes, the current mode, the product id of the selected
// model and the chosen MIDI output; persists the maps and sends the current mapping to the device.
// One instance per process, created on first use, never created again once deleted.
class Orbek
{
public:
    virtual ~Orbek();

    // Null after deleteInstance(), and while the instance is still being constructed.
    static Orbek* getInstance();
    static void deleteInstance();
    void clearSingletonInstance();

    CtMap getCurrentMap() const;
    CtMode getCurrentCtMode() const;
    // With an undo manager the change becomes part of its current transaction. A mode that has no
    // map yet gets its factory map.
    void setCtMode(CtMode mode, juce::UndoManager* undo = nullptr);

    // The product id the dump is marked with. It follows the model of the chosen output or the
    // user's pick of a model, and is never part of the history: an undo could otherwise mark the
    // dump for another model than the controller it goes to.
    void setPID(vorla::PID_S pid);
    vorla::PID_S getPID() const;

    void setCurrentOutputDevice(const juce::String& name);
    juce::Result sendCurrentMapping();

    juce::Result openFile(const juce::File& file, juce::UndoManager* undo = nullptr);
    juce::Result saveCurrentMapping(const juce::File& file);

    void restoreSettings();
    // The settings file in use, and whether it can be written at shut-down (when not, the changes
    // of this run are lost).
    juce::File getSettingsFile();
    bool canSaveSettings();
    // What kept the settings from being read where they should be; empty when nothing did.
    juce::StringArray getSettingsProblems();

    // The tree of all maps (shared), with the properties "current" and "pid".
    juce::ValueTree getModes() const;

    // The history of the user's edits of the maps and of the choice of the current mode. Undoing
    // or redoing a change of "current", or of which maps there are, brings the current mode and
    // map along.
    juce::UndoManager& getUndoManager();

    // The MIDI output chosen last, kept in the settings for the next start; empty when none was
    // ever chosen. An empty name leaves the one kept as it is.
    void rememberOutput(const juce::String& name);
    juce::String getRememberedOutput() const;

    // The folder the user last saved or loaded a mapping file in, kept in the settings; a file
    // dialog opens there. Empty until one was used.
    void rememberMappingFolder(const juce::File& folder);
    juce::File getMappingFolder() const;

    // Lets the next getInstance() create a fresh instance after a deletion. Tests only.
    static void allowRecreationForTesting();

    class Impl;

private:
    Orbek();
    std::unique_ptr<Impl> impl;
};
