#include "tests/fuzz/SettingsRestore.h"

#include "device/Orbek.h"
#include "device/Settings.h"
#include "tests/fuzz/FuzzSupport.h"

namespace
{
void restart()
{
    Orbek::deleteInstance();
    Orbek::allowRecreationForTesting();
}

// What a restart must keep. A run without a product id is followed by one with product id 0, so
// the id is kept only once the tree carries it.
struct Restored
{
    juce::String modesWithoutPid;
    juce::var pid;
    int mode;

    static Restored take(Orbek& orbek)
    {
        auto modes = orbek.getModes().createCopy();
        const auto pid = modes.getProperty("pid");
        modes.removeProperty("pid", nullptr);
        return {modes.toXmlString(), pid, orbek.getCurrentCtMode().getType()};
    }
    bool keptBy(const Restored& next) const
    {
        return modesWithoutPid == next.modesWithoutPid && mode == next.mode &&
               (pid.isVoid() || pid == next.pid);
    }
};
} // namespace

void restoreFromSettingsFile(const juce::MemoryBlock& bytes)
{
    restart();
    const auto file = Settings::storageParameters().getDefaultFile();
    file.getParentDirectory().deleteRecursively();
    file.getParentDirectory().createDirectory();
    file.replaceWithData(bytes.getData(), bytes.getSize());

    Orbek::getInstance()->restoreSettings();
    const auto first = Restored::take(*Orbek::getInstance());

    restart();
    Orbek::getInstance()->restoreSettings();
    const auto next = Restored::take(*Orbek::getInstance());
    if (!first.keptBy(next))
        FuzzSupport::fail("restored settings changed over a restart:\n" + first.modesWithoutPid + "\n---\n" +
                          next.modesWithoutPid);
}
