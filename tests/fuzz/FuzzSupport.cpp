#include "tests/fuzz/FuzzSupport.h"

#include "device/Orbek.h"
#include "device/Settings.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <sched.h>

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

// Files written here stay in memory: the targets write and read several for every input, and
// JUCE syncs each file it writes to the disk.
juce::File memoryBackedFolder()
{
    const juce::File shared("/dev/shm");
    if (shared.isDirectory() && shared.hasWriteAccess())
        return shared;
    return juce::File::getSpecialLocation(juce::File::tempDirectory);
}

// The targets hand every input between threads (the upload's, its pacing thread, the delivery of
// MIDI), and start a thread for every upload. Kept on the processor the fuzzer started on, the
// threads this process starts from here on wake each other there, instead of by an interrupt sent
// to another processor, and a thread's end flushes no other processor's address cache.
void keepToOneProcessor()
{
    const auto processor = sched_getcpu();
    if (processor < 0)
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(processor, &set);
    sched_setaffinity(0, sizeof(set), &set);
}

void start(bool onDisplay)
{
    if (folder() != juce::File())
        return;

    keepToOneProcessor();
    // JUCE must not reach for a display that an on-screen test owns.
    if (!onDisplay)
        setenv("DISPLAY", ":65000", 1);
    juce::initialiseJuce_GUI();
    delete new ListMaker();

    // Made with mode 0700 under a name no other process can take first.
    auto path = memoryBackedFolder().getChildFile("tesk-fuzz-XXXXXX").getFullPathName().toStdString();
    if (mkdtemp(path.data()) == nullptr)
        fail("no private scratch folder could be made");
    folder() = juce::File(path);
    Settings::setRootFolderForTesting(folder());
    std::atexit(tearDown);
}
} // namespace

void initialise()
{
    start(false);
}

void initialiseOnDisplay()
{
    start(true);
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        fail("this target needs a display (DISPLAY); scripts/fuzz.sh gives it a private one");
}

juce::File scratchFolder()
{
    return folder();
}

juce::String anyText(const uint8_t* data, size_t size)
{
    std::u32string text;
    for (size_t i = 0; i < size; ++i)
    {
        auto c = static_cast<char32_t>(data[i]);
        if (c >= 0x80 && i + 2 < size)
        {
            c = (((c & 0x7F) << 16) | static_cast<char32_t>(data[i + 1] << 8) | data[i + 2]) % 0x110000;
            i += 2;
        }
        if (c != 0)
            text.push_back(c);
    }
    return juce::String(juce::CharPointer_UTF32(reinterpret_cast<const juce::juce_wchar*>(text.c_str())));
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
    // The abort skips the removal at exit; the folder is in memory.
    folder().deleteRecursively();
    std::abort();
}
} // namespace FuzzSupport
