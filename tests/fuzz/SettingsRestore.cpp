#include "tests/fuzz/SettingsRestore.h"

#include "device/BoundedXml.h"
#include "device/Orbek.h"
#include "device/RestoredModes.h"
#include "device/Settings.h"
#include "model/Tags.h"
#include "tests/fuzz/FuzzSupport.h"

#include <filesystem>
#include <fstream>
#include <unordered_set>
#include <utility>

namespace
{
void restart()
{
    Orbek::deleteInstance();
    Orbek::allowRecreationForTesting();
}

// Puts `bytes` where the program looks for its settings, in place. The folder is made once; what
// the last input left beside the file (copies set aside or kept) goes. Through the standard
// library: JUCE's listing and its writing through a temporary file cost more than the reading
// under test.
void putSettingsFile(const juce::MemoryBlock& bytes)
{
    static const auto path = []
    {
        const std::filesystem::path file(
            Settings::storageParameters().getDefaultFile().getFullPathName().toStdString());
        std::error_code error;
        std::filesystem::create_directories(file.parent_path(), error);
        return file;
    }();
    std::error_code error;
    for (const auto& left : std::filesystem::directory_iterator(path.parent_path(), error))
        if (left.path() != path)
            std::filesystem::remove_all(left.path(), error);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(static_cast<const char*>(bytes.getData()), static_cast<std::streamsize>(bytes.getSize()));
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

juce::String startFrom(const juce::StringPairArray& entries)
{
    const auto xml = BoundedXml::parse(entries[Tags::modes.toString()]);
    const auto restored =
        RestoredModes::from(xml != nullptr ? juce::ValueTree::fromXml(*xml) : juce::ValueTree());
    if (!restored.modes.isValid())
        return {};

    juce::String start;
    for (int i = 0; i < entries.size(); ++i)
    {
        const auto& key = entries.getAllKeys()[i];
        start << key << "\n"
              << (key == Tags::modes.toString() ? restored.modes.toXmlString() : entries.getAllValues()[i])
              << "\n";
    }
    return start;
}

juce::String startFromSettingsFile(const juce::MemoryBlock& bytes)
{
    putSettingsFile(bytes);
    Settings settings;
    auto* props = settings.getCommonSettings();
    if (props == nullptr)
        return {};
    settings.dropEntriesThatAreNotText();
    return startFrom(props->getAllProperties());
}

bool isNewStart(const juce::String& start)
{
    static std::unordered_set<juce::int64> seen;
    static bool unusedSeen = false;
    if (start.isEmpty())
        return !std::exchange(unusedSeen, true);
    // A hash stands for the start: two starts alike in it are as rare as to be left aside.
    return seen.insert(start.hashCode64()).second;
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
