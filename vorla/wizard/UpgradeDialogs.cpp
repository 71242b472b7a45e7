#include "vorla/wizard/UpgradeDialogs.h"

#include "app/NativeFixedSize.h"
#include "vorla/wizard/PickerLayout.h"

#include <cmath>

namespace vorla
{
namespace
{
// Shows a box, centred on the window in front (the wizard), with its place written for the window
// manager before it shows, as the wizard's own windows are: left to its own placing, the window
// manager may put a box in a corner of the screen.
int runBox(juce::AlertWindow& box)
{
    NativeFixedSize placed(box);
    placed.putOnDesktop();
    return box.runModalLoop();
}

// A box with JUCE's own look, buttons and keys for one or two buttons, as its message and OK/Cancel
// boxes have.
std::unique_ptr<juce::AlertWindow> lookOfBox(juce::MessageBoxIconType icon, const juce::String& title,
                                             const juce::String& text, const juce::String& first,
                                             const juce::String& second, int buttons)
{
    return std::unique_ptr<juce::AlertWindow>(juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow(
        title, text, first, second, {}, icon, buttons, nullptr));
}

class JuceUpgradeDialogs final : public UpgradeDialogs
{
public:
    int runPicker(juce::Component& picker, const juce::String& title, juce::Component* centreAround) override
    {
        return runPickerWindow(picker, title, centreAround);
    }

    void showMessage(juce::MessageBoxIconType icon, const juce::String& title,
                     const juce::String& text) override
    {
        runBox(*lookOfBox(icon, title, text, "OK", {}, 1));
    }

    bool showMessageWithOffer(juce::MessageBoxIconType icon, const juce::String& title,
                              const juce::String& text, const juce::String& offer) override
    {
        juce::AlertWindow box(title, text, icon);
        box.addButton("OK", 0, juce::KeyPress(juce::KeyPress::returnKey),
                      juce::KeyPress(juce::KeyPress::escapeKey));
        box.addButton(offer, 1, juce::KeyPress(offer.toLowerCase()[0]));
        return runBox(box) == 1;
    }

    void showMessageAsync(juce::MessageBoxIconType icon, const juce::String& title,
                          const juce::String& text) override
    {
        juce::AlertWindow::showMessageBoxAsync(icon, title, text);
    }

    bool confirm(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text) override
    {
        return runBox(*lookOfBox(icon, title, text, "OK", "Cancel", 2)) == 1;
    }

    bool confirmStop(juce::MessageBoxIconType icon, const juce::String& title,
                     const juce::String& text) override
    {
        juce::AlertWindow box(title, text, icon);
        box.addButton("Go On", 0, juce::KeyPress(juce::KeyPress::returnKey),
                      juce::KeyPress(juce::KeyPress::escapeKey));
        box.addButton("Stop", 1, juce::KeyPress('s'));
        return runBox(box) == 1;
    }

    juce::File chooseFileToOpen(const juce::String& title, const juce::File& start,
                                const juce::String& pattern) override
    {
        // JUCE's own chooser, a modal window of this process: a closing wizard ends it with the
        // other boxes above it, where a system chooser (zenity, kdialog) would be a process that
        // outlives the wizard.
        juce::FileChooser chooser(title, start, pattern, false);
        if (!chooser.browseForFileToOpen())
            return {};
        return chooser.getResult();
    }

    void pause(int ms, const std::function<bool()>& endEarly) override
    {
        constexpr double sliceMs = 10.0;
        const auto end = juce::Time::getMillisecondCounterHiRes() + ms;
        for (auto now = juce::Time::getMillisecondCounterHiRes(); now < end && !(endEarly && endEarly());
             now = juce::Time::getMillisecondCounterHiRes())
            juce::MessageManager::getInstance()->runDispatchLoopUntil(
                juce::jmax(1, static_cast<int>(std::ceil(juce::jmin(sliceMs, end - now)))));
    }

    void dismissAbove(juce::Component& window) override
    {
        // Index 0 is the topmost modal component; one that exits is no longer counted.
        auto& manager = *juce::ModalComponentManager::getInstance();
        for (auto* modal = manager.getModalComponent(0); modal != nullptr && modal != &window;
             modal = manager.getModalComponent(0))
            modal->exitModalState(0);
    }
};

UpgradeDialogs* replacement = nullptr;
} // namespace

UpgradeDialogs& UpgradeDialogs::current()
{
    static JuceUpgradeDialogs juceDialogs;
    return replacement != nullptr ? *replacement : juceDialogs;
}

void UpgradeDialogs::replaceForTesting(UpgradeDialogs* dialogs)
{
    replacement = dialogs;
}
} // namespace vorla
