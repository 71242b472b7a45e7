#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vorla
{
// Everything the upgrade wizard asks of the user, and its pauses: modal pickers, message boxes,
// the file chooser. One object serves the whole process; tests put a scripted one in its place.
class UpgradeDialogs
{
public:
    virtual ~UpgradeDialogs() = default;

    // Shows a picker as a modal dialog centred on a component; 1 when the user confirms, else 0.
    // The picker stays owned by the caller.
    virtual int runPicker(juce::Component& picker, const juce::String& title,
                          juce::Component* centreAround) = 0;

    // A modal message box with the framework's default button.
    virtual void showMessage(juce::MessageBoxIconType icon, const juce::String& title,
                             const juce::String& text) = 0;
    // A modal message box with "OK" (Return and Escape) and a second button `offer` (also its
    // first letter's key); true when the user takes the offer.
    virtual bool showMessageWithOffer(juce::MessageBoxIconType icon, const juce::String& title,
                                      const juce::String& text, const juce::String& offer) = 0;
    // A message box that returns at once.
    virtual void showMessageAsync(juce::MessageBoxIconType icon, const juce::String& title,
                                  const juce::String& text) = 0;
    // A modal box with OK and Cancel; true for OK.
    virtual bool confirm(juce::MessageBoxIconType icon, const juce::String& title,
                         const juce::String& text) = 0;
    // A modal box asking whether to stop what runs; Return and Escape go on, S stops. True for
    // "Stop".
    virtual bool confirmStop(juce::MessageBoxIconType icon, const juce::String& title,
                             const juce::String& text) = 0;

    // A modal chooser for a file to open; a file that does not exist when the user cancels.
    virtual juce::File chooseFileToOpen(const juce::String& title, const juce::File& start,
                                        const juce::String& pattern) = 0;

    // Waits about `ms` milliseconds while the windows keep painting and the message loop runs;
    // ends early once `endEarly` (if given) returns true.
    virtual void pause(int ms, const std::function<bool()>& endEarly) = 0;

    // Ends every modal picker, box and chooser shown above `window`, each as if cancelled.
    virtual void dismissAbove(juce::Component& window) = 0;

    // The JUCE-backed dialogs, unless a replacement is installed.
    static UpgradeDialogs& current();

    // Installs `dialogs` in place of the JUCE-backed ones (not owned); null restores them.
    static void replaceForTesting(UpgradeDialogs* dialogs);
};
} // namespace vorla
