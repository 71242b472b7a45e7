#include "vorla/wizard/FirmwareUpgrade.h"

#include "vorla/firmware/UpgradeMessages.h"
#include "vorla/wizard/UpgradeDialogs.h"
#include "vorla/wizard/WizardWindow.h"

namespace vorla::FirmwareUpgrade
{
int runWizardDialogModal(int pid, juce::Component* centreAround, bool showHubWarning, bool onlineMode)
{
    _mac_major = juce::SystemStats::getOperatingSystemType() - 0x100;
    if (showHubWarning && !displayWarningAboutHUBs())
        return 0;
    bTest = false;

    // The window is not deleted when its modal state ends, but here, after its loop has returned:
    // a step running in a nested loop of its own is done by then.
    WizardWindow window(std::make_unique<FirmwareUpgradeComponent>(pid, onlineMode), centreAround);
    window.enterModalState(true, nullptr, false);
    // The wizard's keys reach it only with the focus inside it, not on the window itself.
    window.getWizard().grabKeyboardFocus();
    return window.runModalLoop();
}

bool displayWarningAboutHUBs()
{
    return UpgradeDialogs::current().confirm(
        juce::MessageBoxIconType::InfoIcon, "Firmware Upgrader about to start",
        "\n* IMPORTANT WARNING! *\n\nFAILURE TO FOLLOW THESE INSTRUCTIONS COULD DAMAGE YOUR DEVICE!!\n\n- "
        "Connect "
        "ONLY the device you want to update\n- Make sure the power supply is connected (if any)\n- Connect "
        "device "
        "directly to computer (no hub)\n- Do not touch device during firmware update");
}
} // namespace vorla::FirmwareUpgrade
