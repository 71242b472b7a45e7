#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorla::FirmwareUpgrade
{
// Runs the firmware upgrade wizard as a modal dialog for a product id, centred on a component,
// optionally warning about USB hubs first; returns the dialog's result (0 when the warning is
// cancelled or the window closed).
int runWizardDialogModal(int pid, juce::Component* centreAround, bool showHubWarning, bool onlineMode);

// The warning to connect only the device to upgrade, directly; true when the user goes on.
bool displayWarningAboutHUBs();
} // namespace vorla::FirmwareUpgrade
