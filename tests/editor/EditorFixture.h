#pragma once

#include "device/VirtualMidiPorts.h"
#include "editor/ContentComponent.h"
#include "tests/support/FreshDeviceManager.h"

#include <memory>
#include <vector>

// A fresh device manager and settings folder, in-process MIDI ports in place of the system's (empty
// until a test adds some), no remembered output device, and an editor built on demand, after the
// test has put its ports and maps in place. The editor's message boxes are recorded, not shown.
class EditorTest : public FreshDeviceManager
{
protected:
    struct Message
    {
        juce::String title;
        juce::String text;
        // Shown as a success (the information icon), not as a failure (the warning icon).
        bool success = false;
    };

    void SetUp() override;
    void TearDown() override;

    ContentComponent& makeEditor();
    ContentComponent& ed() { return *editor; }

    juce::ComboBox& box(const juce::String& componentId);
    MapComboBox& mapBox(const juce::String& componentId);
    juce::Label& label(const juce::String& componentId);
    MixerSection& panel();
    // A panel element by its accessible title, e.g. "Keyboard".
    MappableButton& element(const juce::String& title);
    CommandButton& command(const juce::String& text);

    // What a click on a panel element does.
    void select(const juce::String& title);
    // What the user's choice of an item does.
    void choose(const juce::String& boxId, int itemId);

    // Makes mode 5 (Pro Tools, HUI) current with a map of its own.
    void useHuiMode();

    VirtualMidiPorts ports;
    ScopedMidiPortsReplacement replacement{ports};
    std::vector<Message> messages;
    std::unique_ptr<ContentComponent> editor;
};

// The text of a box's selected item, or "" with nothing selected.
juce::String selectedText(const juce::ComboBox& box);
