#pragma once

#include "device/VirtualMidiPorts.h"
#include "tests/vorla/ScriptedUpgradeDialogs.h"
#include "vorla/wizard/WizardWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The upgrade wizard in its dialog window, kept off screen: in-process MIDI ports in place of the
// system's (empty until a test adds some), scripted dialogs, the test flag cleared.
class WizardTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    vorla::FirmwareUpgradeComponent& makeWizard(int productId = 143, bool online = false);
    vorla::FirmwareUpgradeComponent& wizard() { return window->getWizard(); }

    juce::TextButton& stepButton(int step);
    juce::Label& label(const juce::String& componentId);
    juce::Component& child(const juce::String& componentId);
    juce::String title() const { return window->getName(); }

    // What a click on a step button (1 to 5) does.
    void click(int step);
    // The steps whose buttons are enabled, e.g. "1 2".
    juce::String enabledSteps();

    // Adds an output/input pair of that name with nothing behind it.
    void addPorts(const juce::String& name);
    // A firmware file of that name and size in the test's folder.
    juce::File firmwareFile(const juce::String& name, int size);

    VirtualMidiPorts ports;
    ScopedMidiPortsReplacement replacement{ports};
    ScriptedUpgradeDialogs dialogs;
    juce::TemporaryFile folder;
    std::unique_ptr<vorla::WizardWindow> window;
};

// Calls `action` once, from the message loop of a running step, as soon as `condition` holds.
class WhenDuringStep final : private juce::Timer
{
public:
    WhenDuringStep(std::function<bool()> c, std::function<void()> a)
        : condition(std::move(c)), action(std::move(a))
    {
        startTimer(2);
    }
    bool fired = false;

private:
    void timerCallback() override
    {
        if (!condition())
            return;
        stopTimer();
        fired = true;
        action();
    }
    std::function<bool()> condition;
    std::function<void()> action;
};
