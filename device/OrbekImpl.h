#pragma once

#include "device/Orbek.h"
#include "device/Settings.h"

class Orbek::Impl
{
public:
    Impl();
    virtual ~Impl();

    void createDefaultMaps();
    juce::ValueTree createDefaultMapFor(CtMode mode);
    juce::ValueTree findMode(CtMode mode) const;
    void setCurrentMode(CtMode mode);

    void saveSettings();
    void restoreSettings();

    juce::Result sendCurrentMapping();
    juce::Result openFile(const juce::File& file);
    juce::Result saveCurrentMapping(const juce::File& file);

    void setPID(vorla::PID_S pid);

    Settings settings;
    juce::String outputDevice;
    vorla::PID_S productId = vorla::PID_DRAVIN_3_QUIB;
    juce::ValueTree modes{"modes"};
    juce::ValueTree currentMap;
    CtMode currentMode{CtMode::cubase};

private:
    // Keeps the settings file beside itself before it is written over, and logs what was not used.
    void keepSettingsNotRestoredWhole(const juce::StringArray& changes);
};
