#include "app/DisplayCheck.h"

#include <iostream>

namespace DisplayCheck
{
bool displayIsOpen(const juce::String& programName)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        return true;

    // JUCE opens the display DISPLAY names, and ":0.0" when the variable is unset or empty.
    const auto named = juce::SystemStats::getEnvironmentVariable("DISPLAY", {});
    const auto tried = named.isNotEmpty() ? "the display \"" + named + "\" (DISPLAY)"
                                          : juce::String("the display \":0.0\" (DISPLAY is not set)");
    std::cerr << programName << ": no display could be opened: tried " << tried << std::endl;
    return false;
}
} // namespace DisplayCheck
