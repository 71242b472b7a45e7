#include "device/Settings.h"

#include "device/BoundedXml.h"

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
    if (!filesChecked)
    {
        auto options = storageParameters();
        setAsideIfUnreadable(options.getDefaultFile());
        options.commonToAllUsers = false;
        setAsideIfUnreadable(options.getDefaultFile());
        filesChecked = true;
    }
    return properties.getCommonSettings(true);
}

void Settings::setAsideIfUnreadable(const juce::File& file)
{
    if (!file.existsAsFile())
        return;

    juce::MemoryBlock head;
    juce::FileInputStream(file).readIntoMemoryBlock(head, 4);
    const auto isBinary = head.getSize() == 4 && (head.toString() == "PROP" || head.toString() == "CPRP");

    if (!isBinary && BoundedXml::parseFile(file) == nullptr)
        file.moveFileTo(file.withFileExtension(".conf.unreadable"));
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
