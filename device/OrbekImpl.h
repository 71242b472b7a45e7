#pragma once

#include "device/Orbek.h"
#include "device/Settings.h"

class Orbek::Impl : private juce::ValueTree::Listener
{
public:
    Impl();
    ~Impl() override;

    void createDefaultMaps();
    juce::ValueTree createDefaultMapFor(CtMode mode);
    juce::ValueTree findMode(CtMode mode) const;
    void setCurrentMode(CtMode mode, juce::UndoManager* undo = nullptr);

    void saveSettings();
    void restoreSettings();

    juce::Result sendCurrentMapping();
    juce::Result openFile(const juce::File& file, juce::UndoManager* undo);
    juce::Result saveCurrentMapping(const juce::File& file);

    void setPID(vorla::PID_S pid);

    // Makes the device record the record of the current map. Every change of the maps or of the
    // current mode calls it, so what is shown, saved and sent is one assignment.
    void recordFollowsCurrentMap();

    Settings settings;
    juce::String outputDevice;
    vorla::PID_S productId = vorla::PID_DRAVIN_3_QUIB;
    juce::ValueTree modes{"modes"};
    juce::ValueTree currentMap;
    CtMode currentMode{CtMode::cubase};
    juce::String rememberedOutput;
    juce::File mappingFolder;
    // Keeps at least a hundred steps, however large they are.
    juce::UndoManager undoManager{30000, 100};

private:
    // The current mode and map follow the tree when an undo or a redo changes it.
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree& child, int index) override;

    // Keeps the settings file beside itself before it is written over, and logs what was not used.
    void keepSettingsNotRestoredWhole(const juce::StringArray& changes);
};
