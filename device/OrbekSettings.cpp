#include "device/BoundedXml.h"
#include "device/OrbekImpl.h"
#include "device/RestoredModes.h"
#include "device/SentValues.h"
#include "model/Tags.h"

namespace
{
// Added after "modes": a program that knows only "modes" reads such a file as before.
const juce::String outputKey{"output"};
const juce::String mappingFolderKey{"mappingFolder"};
} // namespace

void Orbek::Impl::saveSettings()
{
    auto* props = settings.getCommonSettings();
    if (props == nullptr)
        return;

    if (const auto xml = modes.createXml())
        props->setValue(Tags::modes.toString(), xml.get());
    if (rememberedOutput.isNotEmpty())
        props->setValue(outputKey, rememberedOutput);
    if (mappingFolder != juce::File())
        props->setValue(mappingFolderKey, mappingFolder.getFullPathName());
}

void Orbek::Impl::restoreSettings()
{
    auto* props = settings.getCommonSettings();
    if (props == nullptr)
        return;

    // A value that is not a well-formed modes tree leaves the defaults in place, and a tree that is
    // valid only in parts is used as far as it is valid, so a damaged or hostile settings file can
    // never keep the program from starting. Whatever was not used stays in a copy of the file.
    const auto xml = BoundedXml::parse(props->getValue(Tags::modes.toString()));
    const auto restored =
        RestoredModes::from(xml != nullptr ? juce::ValueTree::fromXml(*xml) : juce::ValueTree());
    auto changes = restored.changes;
    if (const auto dropped = settings.dropEntriesThatAreNotText(); dropped > 0)
        changes.add(juce::String(dropped) + " setting(s) that are not text are dropped");
    if (!restored.isWhole() || !changes.isEmpty())
        keepSettingsNotRestoredWhole(changes);
    rememberedOutput = props->getValue(outputKey);
    if (const auto folder = props->getValue(mappingFolderKey); folder.startsWithChar('/'))
        mappingFolder = juce::File(folder);

    if (!restored.modes.isValid())
        return;

    auto restoredModes = restored.modes;
    if (!SentValues::areMarked(restoredModes))
    {
        SentValues::replaceOldDefaults(restoredModes);
        SentValues::mark(restoredModes);
    }
    modes = restoredModes;
    // The record becomes that of the restored current map: what was shown and sent before the
    // restart is shown and sent after it.
    setCurrentMode(CtMode(modes.getProperty("current").toString()));

    setPID(static_cast<vorla::PID_S>(static_cast<int>(modes.getProperty(Tags::pid, 0))));
}

void Orbek::Impl::keepSettingsNotRestoredWhole(const juce::StringArray& changes)
{
    if (!settings.hadOriginal())
        return;

    for (const auto& change : changes)
        juce::Logger::writeToLog("Settings: " + change + ".");

    const auto copy = settings.keepOriginal();
    juce::Logger::writeToLog(copy == juce::File()
                                 ? juce::String("Settings: no copy of the file as it was could be kept.")
                                 : "Settings: the file as it was is kept in " + copy.getFullPathName() + ".");
}
