#pragma once

#include <juce_core/juce_core.h>

// What the companion checks in a firmware image before it is used, and no more: the product's
// file-name rule, the size of an upload and that the file can be read. The content is not looked
// at; nothing in it is known to tell the model an image is for.
namespace ImageCheck
{
// `name` is the name the rule is applied to (the file's own, or the one a list gives a download).
// The failure message says which part failed.
juce::Result check(const juce::File& file, int pid, const juce::String& name);

// When the rule lets every name pass for `pid` and `name` names another product of the catalogue:
// a warning that says so ("warning: ..."). Otherwise empty.
juce::String nameWarning(int pid, const juce::String& name);
} // namespace ImageCheck
