#pragma once

#include "vorla/firmware/FirmwareUpgradeComponent.h"

namespace vorla
{
// The wizard's dialog window. Closing it (Escape or the close button) while a step is running
// ends that step first: the upload or download is cancelled, open pickers and message boxes are
// dismissed, and the step returns without showing anything more. The window hides at once; the
// caller deletes it, and with it the wizard, once its modal loop has returned, which is never
// before the running step has returned.
class WizardWindow final : public juce::DialogWindow
{
public:
    // Owns the wizard. `onDesktop` false keeps the window off screen (for tests).
    WizardWindow(std::unique_ptr<FirmwareUpgradeComponent> wizard, juce::Component* centreAround,
                 bool onDesktop = true);

    FirmwareUpgradeComponent& getWizard() const { return wizard; }

    void closeButtonPressed() override;
    bool escapeKeyPressed() override;

private:
    FirmwareUpgradeComponent& wizard;

    JUCE_DECLARE_NON_COPYABLE(WizardWindow)
};
} // namespace vorla
