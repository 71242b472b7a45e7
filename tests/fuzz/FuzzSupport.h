#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: JUCE's message manager (the settings store needs it), a private
// settings folder in place of the user's, and a way to stop loudly when a property fails.
namespace FuzzSupport
{
// Starts JUCE once per process and points the settings at a private folder in memory (where the
// system has one), made once and removed at exit.
void initialise();
// The same for a target that needs the display named by DISPLAY; fails without one.
void initialiseOnDisplay();

// The folder of this process's scratch files (settings, mapping files).
juce::File scratchFolder();

// Any text a string can hold, control characters, surrogates and non-characters among them: a
// byte below 0x80 is that character, and one above starts a three-byte code point.
juce::String anyText(const uint8_t* data, size_t size);

// Text as JUCE makes it from bytes read from outside: UTF-8 when valid, else Windows-1252.
juce::String textOf(const uint8_t* data, size_t size);
juce::MemoryBlock blockOf(const uint8_t* data, size_t size);

// Reports a broken property with the input's own words and aborts, so libFuzzer keeps the input.
[[noreturn]] void fail(const juce::String& what);
} // namespace FuzzSupport

// libFuzzer's entry point, defined by each target.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
