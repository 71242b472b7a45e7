#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace vorla
{
// What the firmware catalogue makes of a list body that came whole from the server: `list` then
// refers to the list reduced to the product's entries, in server order. A body that is not XML
// or gives no tree fails before `list` is touched.
juce::Result firmwaresFromListBody(int pid, const juce::MemoryBlock& body, juce::ValueTree& list);
} // namespace vorla
