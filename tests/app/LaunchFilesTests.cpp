#include "app/InstanceHandOver.h"
#include "app/LaunchFiles.h"

#include <gtest/gtest.h>

TEST(LaunchFiles, ArgumentsBecomeAbsolutePathsFromTheLaunchFolder)
{
    const juce::File folder("/home/someone/maps");
    const juce::StringArray arguments{
        "studio-b.tesk", "../other.tesk", "/srv/live.tesk", "file:///srv/with%20blank.tesk", "",
        "sub/x.tesk"};
    const juce::StringArray expected{"/home/someone/maps/studio-b.tesk", "/home/someone/other.tesk",
                                     "/srv/live.tesk", "/srv/with blank.tesk",
                                     "/home/someone/maps/sub/x.tesk"};
    EXPECT_EQ(LaunchFiles::absolutePaths(arguments, folder), expected);
}

TEST(LaunchFiles, PathsSurviveTheHandOverLineWhateverTheyHold)
{
    const juce::StringArray paths{"/a b/\"quoted\" 'x'.tesk", "/new\nline.tesk", "/back\\slash.tesk",
                                  juce::String::fromUTF8("/d\xc3\xa9j\xc3\xa0.tesk"), "/[1,2]"};
    const auto line = LaunchFiles::toLine(paths);
    EXPECT_FALSE(line.containsAnyOf("\r\n"));
    EXPECT_LE(line.length(), InstanceHandOver::maxCommandLineChars);
    EXPECT_EQ(LaunchFiles::fromLine(line), paths);
    EXPECT_EQ(LaunchFiles::fromLine(LaunchFiles::toLine({})), juce::StringArray());
}

TEST(LaunchFiles, ALineThatIsNotAListOfPathsGivesNothing)
{
    EXPECT_EQ(LaunchFiles::fromLine(""), juce::StringArray());
    for (const juce::String line : {"[\"/cut/short", "--open x.tesk", "{\"a\": 1}", "[1, 2]", "\"/x.tesk\""})
        EXPECT_FALSE(LaunchFiles::fromLine(line).has_value()) << line;
}

TEST(LaunchFiles, OneMappingFileIsOpenedAndAnythingElseIsTold)
{
    const auto folder = juce::File::createTempFile("launch-files");
    ASSERT_TRUE(folder.getChildFile("folder.tesk").createDirectory());

    struct Case
    {
        juce::StringArray paths;
        juce::String file, problemStart;
    };
    const Case cases[] = {
        {{}, {}, {}},
        {{"/maps/studio-b.tesk"}, "/maps/studio-b.tesk", {}},
        {{"/maps/LOUD.TESK"}, "/maps/LOUD.TESK", {}},
        {{"/maps/missing.tesk"}, "/maps/missing.tesk", {}},
        {{"/maps/notes.txt"}, {}, "/maps/notes.txt\nis not a mapping file"},
        {{"/maps/tesk"}, {}, "/maps/tesk\nis not a mapping file"},
        {{folder.getChildFile("folder.tesk").getFullPathName()},
         {},
         folder.getFullPathName() + "/folder.tesk\nis not"},
        {{"/a.tesk", "/b.tesk"}, {}, "Only one mapping file can be opened at a time, and 2 files"},
    };
    for (const auto& c : cases)
    {
        const auto request = LaunchFiles::check(c.paths);
        EXPECT_EQ(request.file, c.file.isEmpty() ? juce::File() : juce::File(c.file))
            << c.paths.joinIntoString(",");
        EXPECT_TRUE(c.problemStart.isEmpty() ? request.problem.isEmpty()
                                             : request.problem.startsWith(c.problemStart))
            << request.problem;
    }
    folder.deleteRecursively();
}
