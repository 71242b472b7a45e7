#include "cli/Companion.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <unistd.h>

#if JUCE_LINUX
#include <alsa/asoundlib.h>

namespace
{
// ALSA's library writes its own complaints on stderr (for example when a machine has no MIDI
// sequencer); the companion reports what went wrong with a port itself, in one line.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
} // namespace
#endif

int main(int argc, char* argv[])
{
#if JUCE_LINUX
    snd_lib_error_set_handler(ignoreAlsaError);
#endif

    // The firmware upload waits for the device in slices of the message loop.
    const juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(juce::String::fromUTF8(argv[i]));

    const Console console{std::cout, std::cerr, isatty(STDOUT_FILENO) == 1};
    return Companion::run(args, console);
}
