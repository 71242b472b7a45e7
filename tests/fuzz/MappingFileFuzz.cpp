// Loading a .tesk file: the whole path of the device manager's load (bounded XML check, document
// checks, the map put in place, the record written). A refused file changes nothing; a loaded map,
// saved again, loads again to the same state. (Any text in a map JUCE's writer wrote:
// fuzz_mapping_text.)
#include "device/Orbek.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/StateWatch.h"
#include "tests/support/ManagerState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::initialise();
    auto& orbek = *Orbek::getInstance();
    const auto file = FuzzSupport::scratchFolder().getChildFile("input.tesk");
    const auto saved = FuzzSupport::scratchFolder().getChildFile("saved.tesk");
    file.replaceWithData(data, size);

    {
        const StateWatch watch(orbek);
        if (orbek.openFile(file).failed())
        {
            if (const auto difference = watch.difference(); difference.isNotEmpty())
                FuzzSupport::fail("a refused file changed the state: " + difference);
            return 0;
        }
    }

    const auto loaded = ManagerState::take(orbek);
    if (orbek.saveCurrentMapping(saved).failed())
        FuzzSupport::fail("a loaded map could not be saved");
    if (orbek.openFile(saved).failed())
        FuzzSupport::fail("a saved map was refused: " + saved.loadFileAsString());
    if (const auto difference = ManagerState::take(orbek).differenceFrom(loaded); difference.isNotEmpty())
        FuzzSupport::fail("saving and loading again changed the state: " + difference);
    return 0;
}
