#include "device/Settings.h"

#include "device/BoundedXml.h"
#include "device/RegularFile.h"
#include "device/SettingsFileSize.h"
#include "device/SettingsLocation.h"

#include <cstdio>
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

// JUCE reads a settings file that is not in its binary format as XML, with a parser that
// overflows the stack on deeply nested input.
bool isReadableByJuce(const juce::MemoryBlock& bytes)
{
    const auto head = juce::String::fromUTF8(static_cast<const char*>(bytes.getData()),
                                             static_cast<int>(juce::jmin<size_t>(4, bytes.getSize())));
    if (head == "PROP" || head == "CPRP")
        return true;
    const auto xml = BoundedXml::parseBytes(bytes);
    return xml != nullptr && !hasMixedContent(*xml);
}
// Logs a problem with the settings, as a sentence, and returns that.
juce::String said(const juce::String& problem)
{
    const auto sentence = problem.substring(0, 1).toUpperCase() + problem.substring(1) + ".";
    juce::Logger::writeToLog("Settings: " + sentence);
    return sentence;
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
        const auto [userFile, moveProblem] = SettingsLocation::chooseUserFile(options);
        const auto moved = moveProblem.isEmpty() ? juce::String() : said(moveProblem);
        const auto commonProblem = prepare(commonFile);
        // Under a test folder both are one file, which one check covers.
        const auto userProblem = userFile == commonFile ? juce::String() : prepare(userFile);

        // As juce::ApplicationProperties::getCommonSettings(true) does: the all-users file when it
        // can be written, else the per-user one, which reads what it lacks from the all-users one
        // (and is opened only then).
        common = std::make_unique<juce::PropertiesFile>(commonFile, options);
        commonIsReadOnly = !common->save();
        if (commonIsReadOnly)
        {
            auto userOptions = options;
            userOptions.commonToAllUsers = false;
            user = std::make_unique<juce::PropertiesFile>(userFile, userOptions);
            user->setFallbackPropertySet(common.get());
        }

        // Logged all; told at start-up only where they concern the file in use.
        for (const auto& problem :
             commonIsReadOnly ? juce::StringArray{moved, userProblem} : juce::StringArray{commonProblem})
            if (problem.isNotEmpty())
                problems.add(problem);
    }
    return commonIsReadOnly ? user.get() : common.get();
}

juce::String Settings::prepare(const juce::File& file)
{
    const auto contents = RegularFile::read(file, SettingsFileSize::maxBytes);
    // A folder stands where the file belongs: it is left as it is, and the settings cannot be saved.
    if (contents.status == RegularFile::Status::missing || file.isDirectory())
        return {};
    if (contents.ok() && SettingsFileSize::isWithinLimit(contents.bytes) && isReadableByJuce(contents.bytes))
    {
        originals.set(file.getFullPathName(), contents.bytes);
        return {};
    }

    // JUCE would wait for ever on a FIFO and read a device without end, would read a file of any
    // size, and inflate a compressed one of any inflated size; and where it cannot read a file it
    // starts from the defaults and writes them over it. Only the name is moved aside (never
    // copied, as JUCE's move would where renaming fails): whatever a link points to stays as it is.
    const auto why = contents.status == RegularFile::Status::unreadable
                         ? "it cannot be read (" + juce::String(std::strerror(contents.error)) + ")"
                     : !contents.ok() ? "it is " + RegularFile::describe(contents.status)
                     : !SettingsFileSize::isWithinLimit(contents.bytes)
                         ? juce::String("it is too large")
                         : "it is not in a form the program reads";
    const auto aside = besideUnused(file, ".unreadable");
    const auto setAside =
        ::rename(file.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) == 0;
    return said(
        file.getFullPathName() + " is not used: " + why +
        (setAside ? "; it is kept as " + aside.getFullPathName() : juce::String("; it cannot be set aside")));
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
