// The "modes" value of a well-formed settings file. Every value is read as JUCE reads it from the
// file and checked as the device manager checks it; the device manager's whole restore from the
// file and a restart follow for a start not seen before (see SettingsRestore.h).
#include "device/Settings.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/SettingsRestore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::initialise();

    // JUCE reads a value up to its terminating zero.
    juce::StringPairArray entries;
    entries.set("modes", juce::MemoryInputStream(data, size, false).readString());
    if (!isNewStart(startFrom(entries)))
        return 0;

    juce::MemoryOutputStream file;
    file.writeInt(static_cast<int>(juce::ByteOrder::makeInt('P', 'R', 'O', 'P')));
    file.writeInt(1);
    file.writeString("modes");
    // The value's bytes as they stand, valid UTF-8 or not, as a damaged file would hold them.
    file.write(data, size);
    file.writeByte(0);
    restoreFromSettingsFile(file.getMemoryBlock());
    return 0;
}
