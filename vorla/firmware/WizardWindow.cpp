#include "vorla/firmware/WizardWindow.h"

#include "vorla/firmware/UpgradeDialogs.h"

namespace vorla
{
WizardWindow::WizardWindow(std::unique_ptr<FirmwareUpgradeComponent> content, juce::Component* centreAround,
                           bool onDesktop)
    : juce::DialogWindow("Firmware Upgrade", juce::Colours::lightgrey, true, onDesktop), wizard(*content)
{
    setContentOwned(content.release(), true);
    if (onDesktop)
        centreAroundComponent(centreAround, getWidth(), getHeight());
    setResizable(false, false);
    setUsingNativeTitleBar(true);
}

void WizardWindow::closeButtonPressed()
{
    wizard.closeRequested();
    UpgradeDialogs::current().dismissAbove(*this);
    setVisible(false);
}

bool WizardWindow::escapeKeyPressed()
{
    closeButtonPressed();
    return true;
}
} // namespace vorla
