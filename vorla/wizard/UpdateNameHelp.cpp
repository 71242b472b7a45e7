/*
 * Holds the steps that get the system to show a device's refreshed port name. On macOS the steps
 * remove the device in Audio MIDI Setup, and show() opens that app first. Elsewhere the steps
 * unplug and replug the device. The text goes through the current UpgradeDialogs, so a test
 * replacement receives it too.
 */
#include "vorla/wizard/UpdateNameHelp.h"

#include "vorla/wizard/UpgradeDialogs.h"

#include <cstdlib>

namespace vorla::UpdateNameHelp
{
juce::String text()
{
#if JUCE_MAC
    return "After \"Audio MIDI Setup\" opened.\n\n1. Check \"Show MIDI Window\" \non \"Window\" pull-down "
           "menu, "
           "\nat the top task-bar.\n\n2. Turn off your device, drag \nthe sroll-bar to find out your device, "
           "\nand "
           "select it.\n\n3. Click \"Remove Device\".\n\nThen turn on your device. \nThe displaying name of "
           "your "
           "device \nwill be refreshed!";
#else
    return "The name of your device comes from the device itself \nand from the system's MIDI layer.\n\n1. "
           "Unplug "
           "your device (or turn it off).\n\n2. Wait a few seconds.\n\n3. Plug it in again (or turn it "
           "on).\n\nThen "
           "click \"Connect\" again. \nThe displaying name of your device \nwill be refreshed!";
#endif
}

void show()
{
#if JUCE_MAC
    // The comparison with 15 below picks the app's path under /System/Applications, otherwise
    // under /Applications.
    const int osVersion = juce::SystemStats::getOperatingSystemType() - 0x100;
    // The shell's result is dropped: if the app fails to open, the help is still shown.
    [[maybe_unused]] const int ignored =
        std::system(osVersion >= 15 ? "open /System/Applications/Utilities/Audio\\ MIDI\\ Setup.app"
                                    : "open /Applications/Utilities/Audio\\ MIDI\\ Setup.app");
#endif
    UpgradeDialogs::current().showMessage(juce::MessageBoxIconType::NoIcon, {}, text());
}
} // namespace vorla::UpdateNameHelp
