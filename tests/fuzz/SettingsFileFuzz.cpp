// The settings file itself, as JUCE reads it: compressed binary, plain binary or XML, whatever the
// bytes say. Every input is read as the program reads it; the device manager's whole restore and a
// restart follow for a start not seen before (see SettingsRestore.h).
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/SettingsRestore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::initialise();
    const auto bytes = FuzzSupport::blockOf(data, size);
    if (isNewStart(startFromSettingsFile(bytes)))
        restoreFromSettingsFile(bytes);
    return 0;
}
