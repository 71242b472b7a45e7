#include "vorla/wizard/PickerLayout.h"

#include "vorla/wizard/FixedSizeDialogWindow.h"

namespace vorla
{
namespace
{
class PickerWindow final : public FixedSizeDialogWindow
{
public:
    PickerWindow(juce::Component& picker, const juce::String& title, juce::Component* centreAround)
        : FixedSizeDialogWindow(title)
    {
        setContentNonOwned(&picker, true);
        putOnDesktop(centreAround);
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
    // Shown by entering its modal state: a window that shows while another one of ours is modal
    // makes JUCE bring that one to the front, over the picker.
    window->enterModalState(true, nullptr, true);
    return window->runModalLoop();
}
} // namespace vorla
