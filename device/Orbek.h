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
    void setCtMode(CtMode mode);

    void setPID(vorla::PID_S pid);
    vorla::PID_S getPID() const;

    void setCurrentOutputDevice(const juce::String& name);
    juce::Result sendCurrentMapping();

    juce::Result openFile(const juce::File& file);
    juce::Result saveCurrentMapping(const juce::File& file);

    void restoreSettings();
    // The settings file in use, and whether it can be written at shut-down (when not, the changes
    // of this run are lost).
    juce::File getSettingsFile();
    bool canSaveSettings();

    // The tree of all maps (shared), with the properties "current" and "pid".
    juce::ValueTree getModes() const;

    // Lets the next getInstance() create a fresh instance after a deletion. Tests only.
    static void allowRecreationForTesting();

    class Impl;

private:
    Orbek();
    std::unique_ptr<Impl> impl;
};
