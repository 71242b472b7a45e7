#include "vorla/wizard/WizardWindow.h"

#include "vorla/wizard/UpgradeDialogs.h"

namespace vorla
{
const juce::String WizardWindow::stopUpgradeQuestion =
    "An upgrade is running. Stopping now leaves the device without firmware until it is upgraded "
    "again. Stop?";

WizardWindow::WizardWindow(std::unique_ptr<FirmwareUpgradeComponent> content, juce::Component* centreAround,
                           bool onDesktop)
    : FixedSizeDialogWindow("Firmware Upgrade"), wizard(*content)
{
    setContentOwned(content.release(), true);
    // Focus given to the window passes on to the wizard, which handles the keys.
    setWantsKeyboardFocus(false);
    if (!onDesktop)
        return;

    putOnDesktop(centreAround);
    setVisible(true);
}

WizardWindow::~WizardWindow() = default;

void WizardWindow::closeButtonPressed()
{
    if (wizard.isWriting())
    {
        const bool stop = UpgradeDialogs::current().confirmStop(juce::MessageBoxIconType::WarningIcon,
                                                                "Stop Upgrade", stopUpgradeQuestion);
        // The upload goes on while the question is open. Once it has ended there is nothing to
        // stop, and step 5 shows how it went.
        if (!stop || !wizard.isWriting())
            return;
    }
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
