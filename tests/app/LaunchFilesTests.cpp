/*
 * Tests how launch arguments become file paths, and how a launch's folder and arguments pass to
 * another instance and are checked. Each resolve case pairs an argument with the path expected, or
 * with the start of the problem reported. toMessage and fromMessage must give back every
 * CommandLine unchanged and stay within InstanceHandOver::maxMessageBytes. check runs against a
 * real temporary folder holding a regular file, a directory, a fifo, symbolic links and a name
 * with a raw non-UTF-8 byte. Problem texts begin with the argument or path, then a newline, then
 * the reason.
 */
#include "app/InstanceHandOver.h"
#include "app/LaunchFiles.h"

#include <gtest/gtest.h>

#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string hostName()
{
    // The buffer is zeroed and gethostname may write at most 255 bytes, so the last byte stays
    // zero and the string ends even when the name is cut short.
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}
} // namespace

TEST(LaunchFiles, EveryArgumentMeansThePathTheUserGave)
{
    const std::string folder = "/home/someone/maps";
    // With the leading "/" the path is PATH_MAX - 19 bytes, still below PATH_MAX, so a long but
    // valid name must resolve unchanged, both plain and as a file: address.
    const std::string longName(PATH_MAX - 20, 'x');
    // 165 copies of one two-byte UTF-8 character, 330 bytes in all, that must pass through resolve
    // byte for byte.
    const std::string cyrillic = []
    {
        std::string s;
        for (int i = 0; i < 165; ++i)
            s += "\xd0\x96"; // U+0416
        return s;
    }();

    struct Case
    {
        // An empty problemStart means no problem may be reported; an empty path is the result
        // expected when there is a problem.
        std::string argument, path, problemStart;
    };
    const Case cases[] = {
        {"studio-b.tesk", "/home/someone/maps/studio-b.tesk", {}},
        {"sub/x.tesk", "/home/someone/maps/sub/x.tesk", {}},
        // ".." is the file system's to follow: through a symbolic link it need not be the parent.
        {"../other.tesk", "/home/someone/maps/../other.tesk", {}},
        {"/srv/live.tesk", "/srv/live.tesk", {}},
        // "~" is the shell's to expand; what reaches the program is a name in the launch folder.
        {"~x.tesk", "/home/someone/maps/~x.tesk", {}},
        {"~root/x.tesk", "/home/someone/maps/~root/x.tesk", {}},
        // A raw byte that is not UTF-8 stays that byte.
        {"caf\xe9.tesk", "/home/someone/maps/caf\xe9.tesk", {}},
        {"/" + cyrillic + ".tesk", "/" + cyrillic + ".tesk", {}},
        {"/" + longName, "/" + longName, {}},
        {"a%20b.tesk", "/home/someone/maps/a%20b.tesk", {}},
        // file: addresses, as RFC 8089 and the desktop's rules have them.
        {"file:///srv/with%20blank.tesk", "/srv/with blank.tesk", {}},
        {"FILE:///srv/x.tesk", "/srv/x.tesk", {}},
        {"file://localhost/home/u/a.tesk", "/home/u/a.tesk", {}},
        {"file://LocalHost/home/u/a.tesk", "/home/u/a.tesk", {}},
        {"file://" + hostName() + "/home/u/a.tesk", "/home/u/a.tesk", {}},
        {"file:/home/u/a.tesk", "/home/u/a.tesk", {}},
        {"file:///home/u/caf%E9.tesk", "/home/u/caf\xe9.tesk", {}},
        {"file:///home/u/caf%c3%a9.tesk", "/home/u/caf\xc3\xa9.tesk", {}},
        {"file:///home/u/a.tesk%23x", "/home/u/a.tesk#x", {}},
        {"file:///home/u/a.tesk#fragment", "/home/u/a.tesk", {}},
        {"file:///home/u/a.tesk?query", "/home/u/a.tesk", {}},
        {"file:///" + longName, "/" + longName, {}},
        {"file:///home/u/a.tesk%00.png", {}, "file:///home/u/a.tesk%00.png\nholds a zero byte"},
        {"file://elsewhere.example/home/u/a.tesk",
         {},
         "file://elsewhere.example/home/u/a.tesk\nnames a file on another computer (elsewhere.example)"},
        {"file://localhost", {}, "file://localhost\nnames no file"},
        {"file:a.tesk", {}, "file:a.tesk\nis not the address of a file"},
        {"file:///home/u/%zz.tesk", {}, "file:///home/u/%zz.tesk\nhas a \"%\""},
        {"file:///home/u/%e", {}, "file:///home/u/%e\nhas a \"%\""},
    };
    for (const auto& c : cases)
    {
        const auto resolved = LaunchFiles::resolve(c.argument, folder);
        EXPECT_EQ(resolved.path, c.path) << c.argument;
        // The problem is a juce::String, so the expected start is converted from UTF-8 before
        // comparing.
        EXPECT_TRUE(c.problemStart.empty()
                        ? resolved.problem.isEmpty()
                        : resolved.problem.startsWith(juce::String::fromUTF8(c.problemStart.c_str())))
            << c.argument << ": " << resolved.problem;
    }

    // Without a launch folder a relative path names nothing.
    EXPECT_TRUE(LaunchFiles::resolve("x.tesk", "").problem.contains("is a relative path"));
    // An absolute path needs no launch folder and resolves to itself.
    EXPECT_EQ(LaunchFiles::resolve("/x.tesk", "").path, "/x.tesk");
}

TEST(LaunchFiles, ACommandLineSurvivesTheHandOverByteForByte)
{
    // PATH_MAX + 1 bytes; four of these must still fit in one hand-over message, as the check
    // below requires.
    const std::string longPath = "/" + std::string(PATH_MAX, 'p');
    // The cases cover no arguments, an empty argument, an empty folder, and quotes, a newline, a
    // backslash, a raw byte and brackets that must come back unaltered.
    const LaunchFiles::CommandLine cases[] = {
        {"/home/u", {}},
        {"/home/u", {""}},
        {"/a b", {"\"quoted\" 'x'.tesk", "new\nline.tesk", "back\\slash.tesk", "caf\xe9.tesk", "[1,2]"}},
        {"", {"x.tesk"}},
        {"/", {longPath, longPath, longPath, longPath}},
    };
    for (const auto& c : cases)
    {
        const auto message = LaunchFiles::toMessage(c);
        EXPECT_LE(message.size(), InstanceHandOver::maxMessageBytes);
        EXPECT_EQ(LaunchFiles::fromMessage(message), c) << c.folder;
    }
    // Malformed messages: empty, cut short, and one with a zero byte, built with an explicit
    // length of 4 so the zero is kept. Each must give no CommandLine.
    for (const auto& message : {std::string(), std::string("/cut/short"), std::string("/f\0x", 4)})
        EXPECT_FALSE(LaunchFiles::fromMessage(message).has_value()) << message;
}

TEST(LaunchFiles, ThisProcessesArgumentsAndFolderAreItsOwn)
{
    char folder[PATH_MAX] = {};
    // The folder must be the current directory, and the arguments must be gtest's argv without the
    // program name.
    ASSERT_NE(getcwd(folder, sizeof folder), nullptr);
    const auto own = LaunchFiles::ofThisProcess();
    EXPECT_EQ(own.folder, folder);
    const auto argv = testing::internal::GetArgvs();
    EXPECT_EQ(own.arguments, std::vector<std::string>(argv.begin() + 1, argv.end()));
}

TEST(LaunchFiles, OneRegularMappingFileIsOpenedAndAnythingElseIsTold)
{
    const auto folder = juce::File::createTempFile("launch-files");
    ASSERT_TRUE(folder.createDirectory());
    const auto base = std::string(folder.getFullPathName().toRawUTF8());
    ASSERT_TRUE(folder.getChildFile("folder.tesk").createDirectory());
    ASSERT_TRUE(folder.getChildFile("map.tesk").replaceWithText("<map/>"));
    ASSERT_TRUE(folder.getChildFile("LOUD.TESK").replaceWithText("<map/>"));
    ASSERT_TRUE(folder.getChildFile("notes.txt").replaceWithText("x"));
    // A fifo and a link to /dev/zero carry the extension but are not regular files; link.tesk
    // points to map.tesk and must open through the link.
    ASSERT_EQ(mkfifo((base + "/fifo.tesk").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (base + "/zero.tesk").c_str()), 0);
    ASSERT_EQ(symlink((base + "/map.tesk").c_str(), (base + "/link.tesk").c_str()), 0);
    const auto rawName = base + "/caf\xe9.tesk";
    {
        // Made with POSIX calls so that the name keeps its single non-UTF-8 byte.
        const int fd = open(rawName.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, "<raw/>", 6), 6);
        close(fd);
    }

    struct Case
    {
        std::vector<std::string> arguments;
        // The content of the file opened, or the start of what the user is told.
        std::string opens, problemStart;
    };
    // No arguments or one empty argument open nothing and tell nothing. The extension matches in
    // any case, and a file: address with %E9 reaches the same raw-named file. Two arguments are
    // refused together.
    const Case cases[] = {
        {{}, {}, {}},
        {{""}, {}, {}},
        {{"map.tesk"}, "<map/>", {}},
        {{"LOUD.TESK"}, "<map/>", {}},
        {{"link.tesk"}, "<map/>", {}},
        {{"caf\xe9.tesk"}, "<raw/>", {}},
        {{"file://" + base + "/caf%E9.tesk"}, "<raw/>", {}},
        {{"missing.tesk"}, {}, base + "/missing.tesk\ncannot be opened (No such file or directory)"},
        {{"notes.txt"}, {}, base + "/notes.txt\nis not a mapping file"},
        {{"folder.tesk"}, {}, base + "/folder.tesk\nis not a mapping file"},
        {{"fifo.tesk"}, {}, base + "/fifo.tesk\nis not a regular file"},
        {{"zero.tesk"}, {}, base + "/zero.tesk\nis not a regular file"},
        {{"/dev/null/x.tesk"}, {}, "/dev/null/x.tesk\ncannot be opened"},
        {{"file://elsewhere.example/x.tesk"}, {}, "file://elsewhere.example/x.tesk\nnames a file on another"},
        {{"a.tesk", "b.tesk"}, {}, "Only one mapping file can be opened at a time, and 2 files"},
    };
    for (const auto& c : cases)
    {
        const auto request = LaunchFiles::check({base, c.arguments});
        const auto what = c.arguments.empty() ? std::string() : c.arguments[0];
        EXPECT_EQ(request.opensAFile(), !c.opens.empty()) << what;
        // The content is read only when a file was expected and opened.
        if (request.opensAFile() && !c.opens.empty())
        {
            EXPECT_EQ(request.file().loadFileAsString(), juce::String(c.opens)) << what;
        }
        EXPECT_TRUE(c.problemStart.empty()
                        ? request.problem().isEmpty()
                        : request.problem().startsWith(juce::String::fromUTF8(c.problemStart.c_str())))
            << what << ": " << request.problem();
    }
    // shown writes a byte that is not UTF-8 as a backslash, "x" and two upper-case hex digits.
    EXPECT_EQ(LaunchFiles::shown("/caf\xe9.tesk"), "/caf\\xE9.tesk");
    folder.deleteRecursively();
}
