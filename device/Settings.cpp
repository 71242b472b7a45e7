#include "device/Settings.h"

#include "device/BoundedXml.h"
#include "device/SettingsFileSize.h"
#include "device/SettingsLocation.h"

#include <cstring>

namespace
{
juce::File& testRootFolder()
{
    static juce::File root;
    return root;
}

// A file beside `file`, named after it with `suffix` added, that does not exist yet.
juce::File besideUnused(const juce::File& file, const juce::String& suffix)
{
    return file.getSiblingFile(file.getFileName() + suffix).getNonexistentSibling(true);
}
// Whether an element holds text and elements side by side. JUCE writes a value stored as XML out
// again while it reads the file, and its writer dereferences a null line break for an element with
// children that follows text.
bool hasMixedContent(const juce::XmlElement& element)
{
    bool text = false, elements = false;
    for (const auto* child : element.getChildIterator())
    {
        if (child->isTextElement())
            text = true;
        else if (hasMixedContent(*child))
            return true;
        else
            elements = true;
    }
    return text && elements;
}
} // namespace

Settings::Settings() = default;

Settings::~Settings() = default;

juce::PropertiesFile* Settings::getCommonSettings()
{
    if (common == nullptr)
    {
        const auto options = storageParameters();
        const auto commonFile = SettingsLocation::commonFile(options);
        // A file of an earlier release that cannot be moved is used where it is.
        const auto userFile = SettingsLocation::moveOldUserFile(options)
                                  ? SettingsLocation::userFile(options)
                                  : SettingsLocation::oldUserFile(options);
        for (const auto& file : {commonFile, userFile})
        {
            setAsideIfUnreadable(file);
            rememberOriginal(file);
        }

        // As juce::ApplicationProperties::getCommonSettings(true) does: the all-users file when it
        // can be written, else the per-user one, which reads what it lacks from the all-users one.
        common = std::make_unique<juce::PropertiesFile>(commonFile, options);
        auto userOptions = options;
        userOptions.commonToAllUsers = false;
        user = std::make_unique<juce::PropertiesFile>(userFile, userOptions);
        user->setFallbackPropertySet(common.get());
        commonIsReadOnly = !common->save();
    }
    return commonIsReadOnly ? user.get() : common.get();
}

void Settings::setAsideIfUnreadable(const juce::File& file)
{
    if (!file.existsAsFile())
        return;
    // JUCE would read a file of any size, and inflate a compressed one of any inflated size.
    if (!SettingsFileSize::isWithinLimit(file))
    {
        file.moveFileTo(besideUnused(file, ".unreadable"));
        return;
    }

    juce::MemoryBlock head;
    juce::FileInputStream(file).readIntoMemoryBlock(head, 4);
    const auto isBinary = head.getSize() == 4 && (head.toString() == "PROP" || head.toString() == "CPRP");

    if (isBinary)
        return;

    const auto xml = BoundedXml::parseFile(file);
    if (xml == nullptr || hasMixedContent(*xml))
        file.moveFileTo(besideUnused(file, ".unreadable"));
}

void Settings::rememberOriginal(const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (file.loadFileAsData(bytes))
        originals.set(file.getFullPathName(), bytes);
}

bool Settings::hadOriginal()
{
    auto* props = getCommonSettings();
    return props != nullptr && originals.contains(props->getFile().getFullPathName());
}

juce::File Settings::keepOriginal()
{
    if (!hadOriginal())
        return {};

    auto* props = getCommonSettings();
    const auto& bytes = originals[props->getFile().getFullPathName()];
    const auto copy = besideUnused(props->getFile(), ".kept");
    return copy.replaceWithData(bytes.getData(), bytes.getSize()) ? copy : juce::File();
}

int Settings::dropEntriesThatAreNotText()
{
    auto* props = getCommonSettings();
    if (props == nullptr)
        return 0;

    const auto isText = [](const juce::String& s)
    {
        const auto* bytes = s.toRawUTF8();
        return juce::CharPointer_UTF8::isValidString(bytes, static_cast<int>(std::strlen(bytes)));
    };

    const auto& entries = props->getAllProperties();
    juce::StringArray broken;
    for (int i = 0; i < entries.size(); ++i)
        if (!isText(entries.getAllKeys()[i]) || !isText(entries.getAllValues()[i]))
            broken.add(entries.getAllKeys()[i]);

    for (const auto& key : broken)
        props->removeValue(key);
    return broken.size();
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
