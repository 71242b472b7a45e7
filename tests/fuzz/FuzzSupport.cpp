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
    juce::shutdownJuce_GUI();
}

// JUCE keeps the objects it deletes at shut-down in a list that is itself a static, made when the
// first such object is. Making one here, before tearDown is registered, keeps that list alive until
// tearDown has run.
struct ListMaker : juce::DeletedAtShutdown
{
};
} // namespace

void initialise()
{
    if (folder() != juce::File())
        return;

    // No display is needed; JUCE must not reach for one that an on-screen test owns.
    setenv("DISPLAY", ":65000", 1);
    juce::initialiseJuce_GUI();
    delete new ListMaker();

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
    return juce::String::createStringFromData(data, static_cast<int>(size));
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
