#include "device/SettingsLocation.h"

namespace SettingsLocation
{
namespace
{
juce::PropertiesFile::Options forUsers(juce::PropertiesFile::Options options, bool allUsers)
{
    options.commonToAllUsers = allUsers;
    return options;
}

#if JUCE_LINUX || JUCE_BSD
// JUCE's own folder for this reads ~/.config/user-dirs.dirs, which does not name it, and never
// the environment; a relative path there is to be ignored.
juce::File configHome()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {});
    if (juce::File::isAbsolutePath(fromEnvironment))
        return juce::File(fromEnvironment);
    return juce::File("~/.config");
}
#endif
} // namespace

juce::File commonFile(const juce::PropertiesFile::Options& options)
{
    return forUsers(options, true).getDefaultFile();
}

juce::File oldUserFile(const juce::PropertiesFile::Options& options)
{
    return forUsers(options, false).getDefaultFile();
}

juce::File userFile(const juce::PropertiesFile::Options& options)
{
#if JUCE_LINUX || JUCE_BSD
    // An absolute folder name (the tests') stays where it is.
    if (!juce::File::isAbsolutePath(options.folderName))
        return configHome()
            .getChildFile(options.folderName)
            .getChildFile(options.applicationName + options.filenameSuffix);
#endif
    return oldUserFile(options);
}

bool moveOldUserFile(const juce::PropertiesFile::Options& options)
{
    const auto from = oldUserFile(options);
    const auto to = userFile(options);
    if (from == to || !from.existsAsFile() || to.exists())
        return true;
    if (!to.getParentDirectory().createDirectory() || !from.moveFileTo(to))
        return false;

    // The folders of the old place in the home folder go too, as far as they are left empty.
    const juce::File home("~");
    for (auto folder = from.getParentDirectory(); folder.isAChildOf(home) && folder.deleteFile();
         folder = folder.getParentDirectory())
    {
    }
    return true;
}
} // namespace SettingsLocation
