#include "device/Settings.h"

namespace
{
juce::File& testRootFolder()
{
    static juce::File root;
    return root;
}
} // namespace

Settings::Settings()
{
    properties.setStorageParameters(storageParameters());
}

Settings::~Settings() = default;

juce::PropertiesFile* Settings::getCommonSettings()
{
    return properties.getCommonSettings(true);
}

juce::PropertiesFile::Options Settings::storageParameters()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Mirn";
    options.filenameSuffix = ".conf";
    options.folderName = "VorlaAudio/Mirn";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = true;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;

    // An absolute folder name replaces the system's base folder.
    if (testRootFolder() != juce::File())
        options.folderName = testRootFolder().getChildFile(options.folderName).getFullPathName();

    return options;
}

void Settings::setRootFolderForTesting(const juce::File& root)
{
    testRootFolder() = root;
}
