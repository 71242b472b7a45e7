#include "tests/cli/CompanionFixture.h"

namespace
{
// The commands as the overview lists them: the first word of each line of its "Commands:" part.
juce::StringArray commandsListed(const juce::String& overview)
{
    const auto part = overview.fromFirstOccurrenceOf("Commands:\n", false, false)
                          .upToFirstOccurrenceOf("\n\n", false, false);
    juce::StringArray names;
    for (const auto& line : juce::StringArray::fromLines(part))
        if (line.startsWith("  ") && line[2] != ' ')
            names.addIfNotAlreadyThere(line.trim().upToFirstOccurrenceOf(" ", false, false));
    return names;
}
} // namespace

TEST_F(CompanionTest, HelpOfAllAndOfEachCommandGoesToStandardOutput)
{
    const auto overview = run({"--help"});
    ASSERT_EQ(overview.exitCode, 0);
    EXPECT_EQ(overview.err, "");
    EXPECT_TRUE(juce::String(overview.out).startsWith("Usage: tesk COMMAND"));
    EXPECT_EQ(run({"help"}).out, overview.out);
    EXPECT_EQ(run({"-h"}).out, overview.out);

    const auto commands = commandsListed(overview.out);
    EXPECT_EQ(commands, juce::StringArray(
                            {"ports", "send", "export", "decode", "check", "upgrade", "monitor", "help"}));
    for (const auto& command : commands)
    {
        const auto help = run({"help", command});
        EXPECT_EQ(help.exitCode, 0) << command;
        EXPECT_EQ(help.err, "") << command;
        EXPECT_TRUE(juce::String(help.out).startsWith("Usage: tesk " + command)) << help.out;
        EXPECT_TRUE(juce::String(help.out).contains("\nExit codes:\n  0    success\n")) << help.out;
        EXPECT_EQ(run({command, "--help"}).out, help.out) << command;
        EXPECT_EQ(run({command, "-h", "more", "--pid"}).out, help.out) << command;
        EXPECT_NE(help.out, overview.out) << command;
    }
}

TEST_F(CompanionTest, ACommandsHelpShowsItsOwnOptionsAndExitCodesOnly)
{
    struct Expected
    {
        const char* command;
        const char* usage;
        juce::StringArray has;
        juce::StringArray lacks;
    };
    const Expected cases[] = {
        {"send",
         "Usage: tesk send [--pid ID] FILE PORT\n",
         {"\n  --pid ID ", "\n  2    wrong usage", "\n  4    a MIDI port"},
         {"--mode", "--server", "\n  5 ", "\n  130 "}},
        {"upgrade",
         "Usage: tesk upgrade [--pid ID] FILE PORT\n       tesk upgrade --server [--fw-version V] [--pid ID] "
         "PORT\n",
         {"\n  --server ", "\n  --fw-version V ", "\n  6    another firmware upgrade", "\n  130 "},
         {"--mode", "\n  5 "}},
        {"check",
         "Usage: tesk check --pid ID FILE\n",
         {"The content of an\nimage is not looked at", "\n  1    the check found"},
         {"--server", "\n  4 ", "\n  130 "}},
        {"monitor",
         "Usage: tesk monitor [--mode NAME | --map FILE] [--count N] PORT\n",
         {"\"Pro Tools\"", "\n  --count N ", "\n  130 "},
         {"--pid", "\n  1 "}},
        {"ports", "Usage: tesk ports\n", {"\n  4    a MIDI port"}, {"--pid", "\n  3 "}},
    };
    for (const auto& c : cases)
    {
        const juce::String help = run({"help", c.command}).out;
        EXPECT_TRUE(help.startsWith(c.usage)) << help;
        for (const auto& text : c.has)
            EXPECT_TRUE(help.contains(text)) << c.command << " lacks " << text;
        for (const auto& text : c.lacks)
            EXPECT_FALSE(help.contains(text)) << c.command << " has " << text;
    }
}

TEST_F(CompanionTest, HelpLinesFitAnEightyColumnTerminal)
{
    for (const auto& args : {juce::StringArray{"--help"}, juce::StringArray{"help", "upgrade"}})
        for (const auto& line : juce::StringArray::fromLines(juce::String(run(args).out)))
            EXPECT_LE(line.length(), 79) << line;
}
