#pragma once

#include <juce_core/juce_core.h>

// How many values a control of a kind can take in a mode, which value a list position stands for,
// and what it is called. `mode` is a CtMode id, `kind` a CtKind id.
namespace Defa
{
int nSelsInFunc2(int mode, int kind);

int getButtonValue(int mode, int index);
int getValueHUI(int mode, int kind, int index);
int getValue2(int mode, int kind, int index);
int getValue(int mode, int kind, int index);

// First list position whose value is `value`, or -1.
int selForval2(int mode, int kind, int value);

juce::String getNameHUI(int mode, int kind, int index);

// The name shown for a value in the value box, for a message-type code.
juce::String getName3(int mode, int kind, int index, int code);
} // namespace Defa
