#include "device/SettingsLocation.h"

#include "device/RegularFile.h"
#include "device/SettingsFileSize.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
// the environment. A value that is not an absolute path is to be ignored, and JUCE would take one
// that starts with '~' for one.
juce::File configHome()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {});
    if (fromEnvironment.startsWithChar('/'))
        return juce::File(fromEnvironment);
    return juce::File("~/.config");
}
#endif

const char* pathOf(const juce::File& file)
{
    return file.getFullPathName().toRawUTF8();
}

bool isLink(const juce::File& file)
{
    struct stat info
    {
    };
    return ::lstat(pathOf(file), &info) == 0 && S_ISLNK(info.st_mode);
}

bool isThere(const juce::File& file)
{
    struct stat info
    {
    };
    return ::lstat(pathOf(file), &info) == 0;
}

// Holds a lock on a folder of the user's own for its lifetime, waiting a few seconds at most for
// another start that holds it. The lock is on the folder itself, so nothing is left behind.
class FolderLock
{
public:
    explicit FolderLock(const juce::File& folder)
        : fd(::open(pathOf(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        const auto giveUp = juce::Time::getMillisecondCounter() + 5000;
        while (fd >= 0 && !held && juce::Time::getMillisecondCounter() < giveUp)
        {
            held = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            if (!held)
                juce::Thread::sleep(10);
        }
    }
    ~FolderLock()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool isHeld() const { return held; }

private:
    int fd;
    bool held = false;
};

// Writes `bytes` to `to` through a new file beside it, so that `to` is there whole or not at all.
bool writeWhole(const juce::File& to, const juce::MemoryBlock& bytes)
{
    const juce::TemporaryFile temporary(to);
    {
        juce::FileOutputStream out(temporary.getFile());
        if (!out.openedOk() || !out.write(bytes.getData(), bytes.getSize()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

// Moves the old file's content to `to`; an empty problem when it worked.
juce::String moveContent(const juce::File& from, const juce::File& to)
{
    const auto link = isLink(from);
    if (!link)
    {
        if (::rename(pathOf(from), pathOf(to)) == 0)
            return {};
        if (errno != EXDEV)
            return "it cannot be moved there (" + juce::String(std::strerror(errno)) + ")";
    }

    const auto contents = RegularFile::read(from, SettingsFileSize::maxBytes);
    if (!contents.ok())
        return "it " + juce::String(contents.status == RegularFile::Status::tooLarge ? "is too large"
                                                                                     : "cannot be read");
    if (!writeWhole(to, contents.bytes))
        return "it cannot be written there";
    // A link stays, and whatever it points to; a file of our own copied across file systems goes.
    if (!link)
        ::unlink(pathOf(from));
    return {};
}

// Removes the old place's folders in the home folder as far as they are left empty. None goes when
// one of them is a link: the folder it leads to is not known to be the program's own.
void removeEmptyFolders(const juce::File& from)
{
    const juce::File home("~");
    juce::Array<juce::File> folders;
    for (auto folder = from.getParentDirectory(); folder.isAChildOf(home);
         folder = folder.getParentDirectory())
    {
        if (isLink(folder))
            return;
        folders.add(folder);
    }
    for (const auto& folder : folders)
        if (::rmdir(pathOf(folder)) != 0)
            return;
}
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

Choice chooseUserFile(const juce::PropertiesFile::Options& options)
{
    const auto from = oldUserFile(options);
    const auto to = userFile(options);
    if (from == to || !RegularFile::isRegular(from))
        return {to, {}};

    const auto keptAtOldPlace = [&](const juce::String& why) -> Choice
    {
        return {from, "the settings are read and written in " + from.getFullPathName() + " instead of " +
                          to.getFullPathName() + ": " + why};
    };

    const auto folder = to.getParentDirectory();
    // JUCE's createDirectory fails where another start makes the same folder at the same moment.
    std::error_code error;
    std::filesystem::create_directories(pathOf(folder), error);
    if (error || !folder.isDirectory())
        return keptAtOldPlace("the folder " + folder.getFullPathName() + " cannot be made");
    const FolderLock lock(folder);
    if (!lock.isHeld())
        return keptAtOldPlace("the settings could not be locked for their move");

    // Another start may have moved the file while this one waited.
    if (!RegularFile::isRegular(from))
        return {to, {}};
    if (isThere(to))
    {
        const auto status = RegularFile::read(to, SettingsFileSize::maxBytes).status;
        if (status == RegularFile::Status::ok || status == RegularFile::Status::tooLarge)
            return {to, {}};
        return keptAtOldPlace("what stands there is not a settings file that can be read");
    }

    if (const auto problem = moveContent(from, to); problem.isNotEmpty())
        return keptAtOldPlace(problem);
    removeEmptyFolders(from);
    return {to, {}};
}
} // namespace SettingsLocation
