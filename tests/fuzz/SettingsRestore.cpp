#include "tests/fuzz/SettingsRestore.h"

#include "device/BoundedXml.h"
#include "device/Orbek.h"
#include "device/RestoredModes.h"
#include "device/Settings.h"
#include "model/Tags.h"
#include "tests/fuzz/FuzzSupport.h"

#include <utility>

namespace
{
void restart()
{
    Orbek::deleteInstance();
    Orbek::allowRecreationForTesting();
}

// Puts `bytes` where the program looks for its settings. The folder is made once; what the last
// input left in it (the settings, copies kept aside) goes.
void putSettingsFile(const juce::MemoryBlock& bytes)
{
    const auto file = Settings::storageParameters().getDefaultFile();
    const auto folder = file.getParentDirectory();
    folder.createDirectory();
    for (const auto& left : folder.findChildFiles(juce::File::findFilesAndDirectories, false))
        left.deleteRecursively();
    file.replaceWithData(bytes.getData(), bytes.getSize());
}

// What a restart must keep. A run without a product id is followed by one with product id 0, so
// the id is kept only once the tree carries it.
struct Restored
{
    juce::ValueTree modesWithoutPid;
    juce::var pid;
    int mode;

    static Restored take(Orbek& orbek)
    {
        auto modes = orbek.getModes().createCopy();
        const auto pid = modes.getProperty("pid");
        modes.removeProperty("pid", nullptr);
        return {modes, pid, orbek.getCurrentCtMode().getType()};
    }
    bool keptBy(const Restored& next) const
    {
        return modesWithoutPid.isEquivalentTo(next.modesWithoutPid) && mode == next.mode &&
               (pid.isVoid() || pid == next.pid);
    }
};
} // namespace

bool settingsFileMapsAreUsed(const juce::MemoryBlock& bytes)
{
    putSettingsFile(bytes);
    Settings settings;
    auto* props = settings.getCommonSettings();
    if (props == nullptr)
        return false;
    settings.dropEntriesThatAreNotText();
    return modesValueIsUsed(props->getValue(Tags::modes.toString()));
}

bool modesValueIsUsed(const juce::String& value)
{
    const auto xml = BoundedXml::parse(value);
    return xml != nullptr && RestoredModes::from(juce::ValueTree::fromXml(*xml)).modes.isValid();
}

bool isFirstUnusedInput()
{
    static bool first = true;
    return std::exchange(first, false);
}

void restoreFromSettingsFile(const juce::MemoryBlock& bytes)
{
    restart();
    putSettingsFile(bytes);

    Orbek::getInstance()->restoreSettings();
    const auto first = Restored::take(*Orbek::getInstance());

    restart();
    Orbek::getInstance()->restoreSettings();
    const auto next = Restored::take(*Orbek::getInstance());
    if (!first.keptBy(next))
        FuzzSupport::fail("restored settings changed over a restart:\n" +
                          first.modesWithoutPid.toXmlString() + "\n---\n" +
                          next.modesWithoutPid.toXmlString());
}
