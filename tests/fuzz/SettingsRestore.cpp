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
    // The folder is made once; what the last input left in it (the settings, copies kept aside) goes.
    const auto file = Settings::storageParameters().getDefaultFile();
    const auto folder = file.getParentDirectory();
    folder.createDirectory();
    for (const auto& left : folder.findChildFiles(juce::File::findFilesAndDirectories, false))
        left.deleteRecursively();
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
