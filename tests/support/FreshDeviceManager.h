#pragma once

#include "device/Orbek.h"

#include <gtest/gtest.h>

// The folder that holds the settings of tests that use no fixture of their own.
juce::File testSessionFolder();

// Each test starts with no device manager and its own empty settings folder; the manager is
// created on first use and deleted (saving the settings into that folder) when the test ends.
class FreshDeviceManager : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Deletes the manager (which writes the settings) and lets the next use create a new one.
    void restartDeviceManager();

    juce::File settingsFile() const;
    Orbek& orbek();

    juce::File folder;
};
