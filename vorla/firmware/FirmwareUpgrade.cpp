#include "vorla/firmware/FirmwareUpgrade.h"

namespace vorla::FirmwareUpgrade
{
// Until the wizard is built this only tells the user so.
int runWizardDialogModal(int, juce::Component* centreAround, bool, bool)
{
    juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::InfoIcon, "Firmware Upgrade",
                                           "The firmware upgrade wizard is not part of this build yet.", {},
                                           centreAround);
    return 0;
}
} // namespace vorla::FirmwareUpgrade
