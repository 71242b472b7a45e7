// Loading a .tesk file: the whole path of the device manager's load (bounded XML check, document
// checks, the map put in place, the record written). A refused file changes nothing; a loaded map,
// saved again, loads again to the same state.
#include "device/Orbek.h"
#include "model/DeviceRecord.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/RecordBytes.h"

namespace
{
struct State
{
    juce::String modes;
    PianoRecord keyboard;
    PedalRecords pedals;
    KnobRecords knobs;
    int pid;

    static State take(Orbek& orbek)
    {
        return {orbek.getModes().toXmlString(), piano, suExPiMo, ud, orbek.getPID()};
    }
    juce::String recordText() const
    {
        auto text = hexOf(keyboard);
        for (const auto& r : pedals)
            text << "\n" << hexOf(r);
        for (const auto& r : knobs)
            text << "\n" << hexOf(r);
        return text;
    }

    juce::String differenceFrom(const State& o) const
    {
        if (modes != o.modes)
            return "maps:\n" + modes + "\n---\n" + o.modes;
        if (!(keyboard == o.keyboard && pedals == o.pedals && knobs == o.knobs))
            return "device record:\n" + recordText() + "\n---\n" + o.recordText();
        return pid == o.pid ? juce::String() : "product id";
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::initialise();
    auto& orbek = *Orbek::getInstance();
    const auto file = FuzzSupport::scratchFolder().getChildFile("input.tesk");
    const auto saved = FuzzSupport::scratchFolder().getChildFile("saved.tesk");
    file.replaceWithData(data, size);

    const auto before = State::take(orbek);
    if (orbek.openFile(file).failed())
    {
        if (const auto difference = State::take(orbek).differenceFrom(before); difference.isNotEmpty())
            FuzzSupport::fail("a refused file changed the state: " + difference);
        return 0;
    }

    const auto loaded = State::take(orbek);
    if (orbek.saveCurrentMapping(saved).failed())
        FuzzSupport::fail("a loaded map could not be saved");
    if (orbek.openFile(saved).failed())
        FuzzSupport::fail("a saved map was refused: " + saved.loadFileAsString());
    if (const auto difference = State::take(orbek).differenceFrom(loaded); difference.isNotEmpty())
        FuzzSupport::fail("saving and loading again changed the state: " + difference);
    return 0;
}
