#include "vorla/wizard/PickerLayout.h"

namespace vorla
{
namespace
{
class PickerWindow final : public juce::DialogWindow
{
public:
    PickerWindow(juce::Component& picker, const juce::String& title, juce::Component* centreAround)
        : juce::DialogWindow(title, juce::Colours::lightgrey, true, true)
    {
        // The title bar first: a window given its content under JUCE's own title bar keeps that
        // bar's height (and a border) as a blank band once the system's bar replaces it.
        setUsingNativeTitleBar(true);
        setResizable(false, false);
        setContentNonOwned(&picker, true);
        centreAroundComponent(centreAround, getWidth(), getHeight());
    }

    void closeButtonPressed() override { setVisible(false); }
};
} // namespace

void layOutPicker(juce::Component& picker, juce::Component& box, juce::Component& confirmButton,
                  juce::Component& cancelButton)
{
    box.setBounds(8, picker.getHeight() / 2 - 24, picker.getWidth() - 16, 24);

    auto strip = picker.getLocalBounds().removeFromBottom(30).translated(-10, -10);
    cancelButton.setBounds(strip.removeFromRight(100));
    confirmButton.setBounds(strip.removeFromRight(100));
}

int runPickerWindow(juce::Component& picker, const juce::String& title, juce::Component* centreAround)
{
    auto* window = new PickerWindow(picker, title, centreAround);
    // Modal before it shows: a window that shows while another one of ours is modal makes JUCE
    // bring that one to the front, over the picker.
    window->enterModalState(true, nullptr, true);
    return window->runModalLoop();
}
} // namespace vorla
