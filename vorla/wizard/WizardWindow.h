#pragma once

#include "vorla/wizard/FirmwareUpgradeComponent.h"
#include "vorla/wizard/FixedSizeDialogWindow.h"

namespace vorla
{
// The wizard's dialog window. Closing it (Escape or the close button) while a step is running
// ends that step first: the upload or download is cancelled, open pickers and message boxes are
// dismissed, and the step returns without showing anything more. During the upload's write phase
// it asks first, since stopping then leaves the device without firmware. The window hides at
// once; the caller deletes it, and with it the wizard, once its modal loop has returned, which is
// never before the running step has returned.
class WizardWindow final : public FixedSizeDialogWindow
{
public:
    // Owns the wizard. `onDesktop` false keeps the window off screen (for tests). On screen the
    // window is set up whole before its native window exists, and shows centred on `centreAround`
    // at the wizard's size.
    WizardWindow(std::unique_ptr<FirmwareUpgradeComponent> wizard, juce::Component* centreAround,
                 bool onDesktop = true);
    ~WizardWindow() override;

    FirmwareUpgradeComponent& getWizard() const { return wizard; }

    void closeButtonPressed() override;
    bool escapeKeyPressed() override;

    // What closing the window during the write phase asks.
    static const juce::String stopUpgradeQuestion;

private:
    FirmwareUpgradeComponent& wizard;

    JUCE_DECLARE_NON_COPYABLE(WizardWindow)
};
} // namespace vorla
