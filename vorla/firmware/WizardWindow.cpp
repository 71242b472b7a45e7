#include "vorla/firmware/WizardWindow.h"

#include "vorla/firmware/UpgradeDialogs.h"

namespace vorla
{
WizardWindow::WizardWindow(std::unique_ptr<FirmwareUpgradeComponent> content, juce::Component* centreAround,
                           bool onDesktop)
    : juce::DialogWindow("Firmware Upgrade", juce::Colours::lightgrey, true, onDesktop), wizard(*content)
{
    // The title bar first, so that the window fits itself around the wizard's own size.
    setUsingNativeTitleBar(true);
    setResizable(false, false);
    setContentOwned(content.release(), true);
    if (onDesktop)
        centreAroundComponent(centreAround, getWidth(), getHeight());
    // Focus given to the window passes on to the wizard, which handles the keys.
    setWantsKeyboardFocus(false);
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
