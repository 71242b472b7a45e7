#include "tests/fuzz/FuzzSupport.h"

#include "device/Orbek.h"
#include "device/Settings.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

namespace FuzzSupport
{
namespace
{
juce::File& folder()
{
    static juce::File f;
    return f;
}

void tearDown()
{
    Orbek::deleteInstance();
    folder().deleteRecursively();
}
} // namespace

void initialise()
{
    if (folder() != juce::File())
        return;

    // No display is needed; JUCE must not reach for one that an on-screen test owns.
    setenv("DISPLAY", ":65000", 1);
    // Shut down after tearDown, which is registered later and so runs first at exit.
    static const juce::ScopedJuceInitialiser_GUI juce;

    folder() = juce::File::createTempFile("tesk-fuzz");
    folder().createDirectory();
    Settings::setRootFolderForTesting(folder());
    std::atexit(tearDown);
}

juce::File scratchFolder()
{
    return folder();
}

juce::String textOf(const uint8_t* data, size_t size)
{
    return juce::String::fromUTF8(reinterpret_cast<const char*>(data), static_cast<int>(size));
}

juce::MemoryBlock blockOf(const uint8_t* data, size_t size)
{
    return juce::MemoryBlock(data, size);
}

void fail(const juce::String& what)
{
    std::fprintf(stderr, "property broken: %s\n", what.toRawUTF8());
    std::abort();
}
} // namespace FuzzSupport
