#include "vorla/wizard/WizardWindow.h"

#include "vorla/wizard/UpgradeDialogs.h"

namespace vorla
{
const juce::String WizardWindow::stopUpgradeQuestion =
    "An upgrade is running. Stopping now leaves the device without firmware until it is upgraded "
    "again. Stop?";

WizardWindow::WizardWindow(std::unique_ptr<FirmwareUpgradeComponent> content, juce::Component* centreAround,
                           bool onDesktop)
    : juce::DialogWindow("Firmware Upgrade", juce::Colours::lightgrey, true, false), wizard(*content)
{
    // Set up before the native window exists: JUCE shows a native window that it makes anew for a
    // change of style at once, still at its old place and size.
    setUsingNativeTitleBar(true);
    setResizable(false, false);
    setContentOwned(content.release(), true);
    // Focus given to the window passes on to the wizard, which handles the keys.
    setWantsKeyboardFocus(false);
    if (!onDesktop)
        return;

    centreAroundComponent(centreAround, getWidth(), getHeight());
    fixedSize = getLocalBounds();
    nativeFixedSize = std::make_unique<NativeFixedSize>(*this);
    nativeFixedSize->show();
}

WizardWindow::~WizardWindow() = default;

void WizardWindow::closeButtonPressed()
{
    if (wizard.isWriting() && !UpgradeDialogs::current().confirmStop(juce::MessageBoxIconType::WarningIcon,
                                                                     "Stop Upgrade", stopUpgradeQuestion))
        return;
    wizard.closeRequested();
    UpgradeDialogs::current().dismissAbove(*this);
    setVisible(false);
}

bool WizardWindow::escapeKeyPressed()
{
    closeButtonPressed();
    return true;
}

void WizardWindow::paintOverChildren(juce::Graphics& g)
{
    juce::DialogWindow::paintOverChildren(g);
    if (nativeFixedSize != nullptr)
        nativeFixedSize->painted();
}

void WizardWindow::resized()
{
    juce::DialogWindow::resized();

    // Should a window manager resize the window all the same, go back to the wizard's size.
    if (nativeFixedSize != nullptr && getLocalBounds() != fixedSize)
    {
        setSize(fixedSize.getWidth(), fixedSize.getHeight());
        nativeFixedSize->boundsChanged();
    }
}
} // namespace vorla
