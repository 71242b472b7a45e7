/*
 * Gives each of the wizard's five steps its button label and its instruction text. The instruction
 * quotes the label, so the two always agree, and only step 3 changes with online mode.
 */
#include "vorla/firmware/UpgradeHelpers.h"

namespace vorla::UpgradeHelpers
{
const int numSteps = 5;
const char* const makerWebsite = "www.vorla-audio.com";

juce::String buttonNameForStep(int step, bool onlineMode)
{
    switch (step)
    {
    case 0:
        return "Connect";
    case 1:
        return "Erase";
    case 2:
        return "Activate";
    case 3:
        return onlineMode ? "Select Version" : "Load File";
    case 4:
        return "Upgrade";
    default:
        return "Invalid Step";
    }
}

juce::String descriptionForStep(int step, bool onlineMode)
{
    // Looked up first so each sentence quotes the button's own text, e.g. step 1 gives "Click
    // "Erase" button to enter into…".
    const auto button = buttonNameForStep(step, onlineMode);
    switch (step)
    {
    case 0:
        return "Please connect your Vorla device and click \"" + button +
               "\" button to create the connection.";
    case 1:
        return "Click \"" + button + "\" button to enter into \"Firmware upgrade mode\".";
    case 2:
        return "Click \"" + button + "\" button to activate the \"Firmware upgrade mode\".";
    case 3:
        // The online sentence writes "Select Version" out itself; it matches `button` for this
        // case.
        if (onlineMode)
            return "Click \"Select Version\", the process will automatically search for the most up to date "
                   "firmware for your device at our website.";
        return "Download the latest firmware on \"" + juce::String(makerWebsite) +
               "\", then click the \"Load File\" button to browse the firmware file.";
    case 4:
        return "Click \"" + button + "\" to start the file upload process.";
    // Any index outside 0 to 4 gives an empty text, though its button name is "Invalid Step".
    default:
        return {};
    }
}
} // namespace vorla::UpgradeHelpers
