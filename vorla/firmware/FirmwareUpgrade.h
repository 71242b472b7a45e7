#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorla::FirmwareUpgrade
{
// Runs the firmware upgrade wizard as a modal dialog for a product id, centred on a component,
// optionally warning about USB hubs first; returns the dialog's result.
int runWizardDialogModal(int pid, juce::Component* centreAround, bool showHubWarning, bool onlineMode);
} // namespace vorla::FirmwareUpgrade
