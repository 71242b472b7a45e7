// The settings file itself, as JUCE reads it: compressed binary, plain binary or XML, whatever the
// bytes say.
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/SettingsRestore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::initialise();
    restoreFromSettingsFile(FuzzSupport::blockOf(data, size));
    return 0;
}
