/*
 * Writes a temporary file beside the target, which TemporaryFile deletes when the probe goes out
 * of scope.
 */
#include "device/SettingsWritable.h"

bool canWriteSettingsFile(const juce::File& file)
{
    if (file == juce::File() || file.isDirectory() || !file.getParentDirectory().createDirectory())
        return false;

    const juce::TemporaryFile probe(file);
    return probe.getFile().replaceWithText("probe");
}
