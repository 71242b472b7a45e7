#pragma once

#include "a11y/AtspiTree.h"

#include <cstdint>

namespace a11y
{
// What an object says of itself: the translation of JUCE's roles, states, titles and interfaces
// into AT-SPI's terms.
namespace AtspiDescription
{
uint32_t role(const Node& node);
juce::String roleName(const Node& node);
juce::String name(const Node& node);
juce::String description(const Node& node);
juce::String helpText(const Node& node);
// Two 32-bit words of AT-SPI state bits.
std::array<uint32_t, 2> states(const Node& node);
juce::StringArray interfaces(const Node& node);

// The text an object shows (the Text interface), when it has one.
std::optional<juce::String> text(const Node& node);
// A value with a range (the Value interface), when it has one.
juce::AccessibilityValueInterface* rangedValue(const Node& node);

// The actions an object offers, by their AT-SPI names, in a fixed order.
std::vector<juce::String> actionNames(const Node& node);
bool doAction(const Node& node, int index);

bool isSelected(const Node& node);
bool isWindow(const Node& node);
} // namespace AtspiDescription
} // namespace a11y
