// The per-user settings file moves from where earlier releases kept it (~/VorlaAudio/Mirn) to the
// XDG folder without loss: its content moves, never a link; nothing that is not the program's own
// goes; two starts at once move it once; where the new place cannot hold it, the old file is used
// and the reason given; a file that cannot be read is set aside, never written over with defaults.
// Run as root (as CI runs), each case is run again by an ordinary user, for whom a file's mode
// counts.
#include "device/RegularFile.h"
#include "device/Settings.h"
#include "device/SettingsLocation.h"
#include "tests/support/FreshDeviceManager.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <future>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
juce::PropertiesFile::Options options()
{
    auto o = Settings::storageParameters();
    o.folderName = "VorlaAudio/Mirn";
    return o;
}

juce::String text(const juce::File& file)
{
    return file.existsAsFile() ? file.loadFileAsString() : juce::String("(none)");
}

bool isLink(const juce::File& file)
{
    struct stat info
    {
    };
    return ::lstat(file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISLNK(info.st_mode);
}

void link(const juce::File& at, const char* target)
{
    ASSERT_TRUE(at.getParentDirectory().createDirectory());
    ASSERT_EQ(::symlink(target, at.getFullPathName().toRawUTF8()), 0);
}

void write(const juce::File& file, const char* content)
{
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithText(content));
}

// A home folder of its own, in $HOME, for as long as it lives; $XDG_CONFIG_HOME unset.
class Home
{
public:
    Home() : saved(juce::SystemStats::getEnvironmentVariable("HOME", {}))
    {
        folder.createDirectory();
        ::setenv("HOME", folder.getFullPathName().toRawUTF8(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
    }
    ~Home()
    {
        ::setenv("HOME", saved.toRawUTF8(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        folder.deleteRecursively();
    }
    Home(const Home&) = delete;
    Home& operator=(const Home&) = delete;

    juce::File at(const char* path) const { return folder.getChildFile(path); }
    juce::File oldFile() const { return at("VorlaAudio/Mirn/Mirn.conf"); }
    juce::File newFile() const { return at(".config/VorlaAudio/Mirn/Mirn.conf"); }

    const juce::File folder = juce::File::createTempFile("tesk-home");

private:
    const juce::String saved;
};

void movesTheContentAndTouchesNothingElse()
{
    struct Row
    {
        const char* name;
        std::function<void(const Home&)> make;
        bool oldPlaceUsed;
        std::function<void(const Home&)> check;
    };
    const Row rows[] = {
        {"a file at the old place moves, and its empty folders go",
         [](const Home& h) { write(h.oldFile(), "old"); }, false,
         [](const Home& h)
         {
             EXPECT_EQ(text(h.newFile()), "old");
             EXPECT_FALSE(h.at("VorlaAudio").exists());
         }},
        {"a folder beside the old file stays, with its own folder",
         [](const Home& h)
         {
             write(h.oldFile(), "old");
             write(h.at("VorlaAudio/Other/data"), "another product's");
         },
         false,
         [](const Home& h)
         {
             EXPECT_EQ(text(h.newFile()), "old");
             EXPECT_FALSE(h.at("VorlaAudio/Mirn").exists());
             EXPECT_EQ(text(h.at("VorlaAudio/Other/data")), "another product's");
         }},
        {"a relative link at the old place: the content moves, the link and its target stay",
         [](const Home& h)
         {
             write(h.at("dotfiles/Mirn.conf"), "linked");
             link(h.oldFile(), "../../dotfiles/Mirn.conf");
         },
         false,
         [](const Home& h)
         {
             EXPECT_EQ(text(h.newFile()), "linked");
             EXPECT_FALSE(isLink(h.newFile()));
             EXPECT_TRUE(isLink(h.oldFile()));
             EXPECT_EQ(text(h.at("dotfiles/Mirn.conf")), "linked");
         }},
        {"~/VorlaAudio a link to a folder that holds other data: the link and the folders stay",
         [](const Home& h)
         {
             write(h.at("shared/Mirn/Mirn.conf"), "through a link");
             write(h.at("shared/Other/data"), "another product's");
             link(h.at("VorlaAudio"), "shared");
         },
         false,
         [](const Home& h)
         {
             EXPECT_EQ(text(h.newFile()), "through a link");
             EXPECT_TRUE(isLink(h.at("VorlaAudio")));
             EXPECT_TRUE(h.at("shared/Mirn").isDirectory());
             EXPECT_EQ(text(h.at("shared/Other/data")), "another product's");
         }},
        {"a folder at the new file's place: the old file is used where it is",
         [](const Home& h)
         {
             write(h.oldFile(), "old");
             write(h.newFile().getChildFile("kept"), "mine");
         },
         true,
         [](const Home& h)
         {
             EXPECT_EQ(text(h.oldFile()), "old");
             EXPECT_EQ(text(h.newFile().getChildFile("kept")), "mine");
         }},
        {"a dangling link at the new file's place: the old file is used where it is",
         [](const Home& h)
         {
             write(h.oldFile(), "old");
             link(h.newFile(), "nowhere");
         },
         true,
         [](const Home& h)
         {
             EXPECT_EQ(text(h.oldFile()), "old");
             EXPECT_TRUE(isLink(h.newFile()));
         }},
        {"a file where the new folder belongs: the old file is used where it is",
         [](const Home& h)
         {
             write(h.oldFile(), "old");
             write(h.at(".config"), "not a folder");
         },
         true,
         [](const Home& h)
         {
             EXPECT_EQ(text(h.oldFile()), "old");
             EXPECT_EQ(text(h.at(".config")), "not a folder");
         }},
        {"files at both places: the new one is used, the old one left",
         [](const Home& h)
         {
             write(h.oldFile(), "old");
             write(h.newFile(), "new");
         },
         false,
         [](const Home& h)
         {
             EXPECT_EQ(text(h.newFile()), "new");
             EXPECT_EQ(text(h.oldFile()), "old");
         }},
        {"nothing at the old place", [](const Home&) {}, false,
         [](const Home& h) { EXPECT_FALSE(h.newFile().exists()); }},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const Home home;
        row.make(home);
        const auto choice = SettingsLocation::chooseUserFile(options());
        EXPECT_EQ(choice.file, row.oldPlaceUsed ? home.oldFile() : home.newFile());
        EXPECT_EQ(choice.problem.isNotEmpty(), row.oldPlaceUsed) << choice.problem;
        EXPECT_EQ(choice.problem.contains(home.newFile().getFullPathName()), row.oldPlaceUsed)
            << choice.problem;
        row.check(home);
    }
}

// Where the new file cannot be read (its mode, for an ordinary user), the old file is used where
// it is; the defaults never stand in for a file that can be read.
void anUnreadableNewFileLeavesTheOldOneInUse()
{
    const Home home;
    write(home.oldFile(), "old");
    write(home.newFile(), "new");
    ASSERT_EQ(::chmod(home.newFile().getFullPathName().toRawUTF8(), 0), 0);
    const auto choice = SettingsLocation::chooseUserFile(options());
    EXPECT_EQ(choice.file, home.oldFile());
    EXPECT_TRUE(choice.problem.contains("not a settings file that can be read")) << choice.problem;
}

void onlyAnAbsoluteConfigHomeIsTaken()
{
    const Home home;
    const auto byDefault = home.newFile().getFullPathName();
    const std::pair<const char*, juce::String> rows[] = {
        {"/elsewhere/cfg", "/elsewhere/cfg/VorlaAudio/Mirn/Mirn.conf"},
        {"~/cfg", byDefault},
        {"~root/cfg", byDefault},
        {"cfg", byDefault},
        {"", byDefault},
    };
    for (const auto& [value, path] : rows)
    {
        ::setenv("XDG_CONFIG_HOME", value, 1);
        EXPECT_EQ(SettingsLocation::userFile(options()).getFullPathName(), path) << value;
    }
}

// Two starts at once: the file is moved once, and both use it at the new place.
void twoStartsAtOnceBothFindTheMovedFile()
{
    for (int round = 0; round < 60; ++round)
    {
        const Home home;
        write(home.oldFile(), "old");
        SettingsLocation::Choice choices[2];
        std::thread other([&] { choices[1] = SettingsLocation::chooseUserFile(options()); });
        choices[0] = SettingsLocation::chooseUserFile(options());
        other.join();
        for (const auto& choice : choices)
            EXPECT_EQ(choice.file, home.newFile()) << "round " << round << ": " << choice.problem;
        EXPECT_EQ(text(home.newFile()), "old") << "round " << round;
        EXPECT_FALSE(home.oldFile().exists()) << "round " << round;
    }
}

// Collects what is written to JUCE's log while it lives.
class LogLines final : public juce::Logger
{
public:
    LogLines() { juce::Logger::setCurrentLogger(this); }
    ~LogLines() override { juce::Logger::setCurrentLogger(nullptr); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    juce::StringArray lines;

private:
    void logMessage(const juce::String& message) override { lines.add(message); }
};

// Opens the settings in `root` on another thread and returns their problems. If that has not
// ended within a bound (a reader waiting for a FIFO's writer), the FIFO is opened and closed for
// writing until it ends, so that the test fails instead of hanging.
juce::StringArray problemsOfSettingsIn(const juce::File& root, const juce::File& file, juce::File& inUse)
{
    Settings::setRootFolderForTesting(root);
    auto opening = std::async(std::launch::async,
                              [&]
                              {
                                  Settings settings;
                                  inUse = settings.getCommonSettings()->getFile();
                                  return settings.getProblems();
                              });
    if (opening.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
    {
        ADD_FAILURE() << "the settings were still being read after 10 s";
        while (opening.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        {
            const int fd = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    }
    const auto problems = opening.get();
    Settings::setRootFolderForTesting(testSessionFolder());
    return problems;
}

// A settings file that is not a regular file, or that the user cannot read, is set aside as it is
// (only its name changes), said once, and the defaults are written in its place, never over it.
void settingsThatCannotBeReadAreSetAsideAndSaidSo(bool asOrdinaryUser)
{
    const struct
    {
        const char* name;
        std::function<void(const juce::File&)> make;
        const char* why;
        bool onlyForAnOrdinaryUser;
    } rows[] = {
        {"mode 000",
         [](const juce::File& f)
         {
             write(f, "the user's settings");
             ASSERT_EQ(::chmod(f.getFullPathName().toRawUTF8(), 0), 0);
         },
         "it cannot be read (Permission denied)", true},
        {"a FIFO", [](const juce::File& f) { ASSERT_EQ(::mkfifo(f.getFullPathName().toRawUTF8(), 0600), 0); },
         "it is not a regular file", false},
        {"a link to /dev/zero", [](const juce::File& f) { link(f, "/dev/zero"); }, "it is not a regular file",
         false},
    };
    for (const auto& row : rows)
    {
        if (row.onlyForAnOrdinaryUser && !asOrdinaryUser)
            continue;
        SCOPED_TRACE(row.name);
        const Home home;
        const auto file = home.at("VorlaAudio/Mirn/Mirn.conf");
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        row.make(file);
        struct stat before
        {
        };
        ASSERT_EQ(::lstat(file.getFullPathName().toRawUTF8(), &before), 0);

        const LogLines log;
        juce::File inUse;
        const auto problems = problemsOfSettingsIn(home.folder, file, inUse);

        const auto aside = file.getSiblingFile("Mirn.conf.unreadable");
        const auto sentence = file.getFullPathName() + " is not used: " + row.why + "; it is kept as " +
                              aside.getFullPathName() + ".";
        EXPECT_EQ(problems, juce::StringArray(sentence));
        EXPECT_EQ(log.lines, juce::StringArray("Settings: " + sentence));
        struct stat after
        {
        };
        ASSERT_EQ(::lstat(aside.getFullPathName().toRawUTF8(), &after), 0) << "set aside";
        EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, only renamed";
        EXPECT_EQ(inUse, file);
        EXPECT_TRUE(RegularFile::isRegular(file)) << "the defaults written in its place";
    }
}
} // namespace

TEST(SettingsMove, MovesTheContentAndTouchesNothingElse)
{
    movesTheContentAndTouchesNothingElse();
}

TEST(SettingsMove, OnlyAnAbsoluteConfigHomeIsTaken)
{
    onlyAnAbsoluteConfigHomeIsTaken();
}

TEST(SettingsMove, TwoStartsAtOnceBothFindTheMovedFile)
{
    twoStartsAtOnceBothFindTheMovedFile();
}

TEST(SettingsMove, AnUnreadableNewFileLeavesTheOldOneInUse)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads a file of any mode: run by AllAgainAsAnOrdinaryUser";
    anUnreadableNewFileLeavesTheOldOneInUse();
}

TEST(SettingsMove, SettingsThatCannotBeReadAreSetAsideAndSaidSo)
{
    settingsThatCannotBeReadAreSetAsideAndSaidSo(geteuid() != 0);
}

// The cases above again in a child process that has become "nobody" and runs this program anew
// (through a descriptor opened before, so the build's folder need not be open to that user). Its
// failures are reported in its output, and its exit status says whether there were any.
TEST(SettingsMove, AllAgainAsAnOrdinaryUser)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "becoming another user needs root; the cases above ran as this user";
    const int program = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(program, 0);
    std::fflush(stdout);
    const auto pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        constexpr uid_t nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            _exit(2);
        char filter[] = "--gtest_filter=SettingsMove.*:-SettingsMove.AllAgainAsAnOrdinaryUser";
        char name[] = "tesk_tests";
        char* arguments[] = {name, filter, nullptr};
        ::fexecve(program, arguments, environ);
        _exit(3);
    }
    ::close(program);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not become nobody, 3: could not run again, 1: a case "
                                         "failed (see above)";
}
