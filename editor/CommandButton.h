#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The text button of an editor command; a type of its own so that the editor can tell its command
// buttons apart from the panel's elements.
class CommandButton : public juce::TextButton
{
public:
    CommandButton() = default;
};
