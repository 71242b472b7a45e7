/*
 * Checks the help text in three ways. The general usage and each command's usage must go to
 * standard output with exit 0, however they are asked for. Each command's help must carry its own
 * options and exit codes and none of another command's. No line may be wider than 79 columns.
 * commandsListed reads the command names back out of the general overview, and the loop then asks
 * for each name's own help.
 */
#include "tests/cli/CompanionFixture.h"

namespace
{
// The commands as the overview lists them: the first word of each line of its "Commands:" part.
juce::StringArray commandsListed(const juce::String& overview)
{
    // The part runs from the "Commands:" heading to the first blank line. If the heading is
    // missing, the part is empty and no names come back.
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
    // StringArray equality compares in order, so the overview must list the commands in exactly
    // this order.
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
        // Once -h is seen, the words after it, even an option missing its value, do not cause a
        // usage error.
        EXPECT_EQ(run({command, "-h", "more", "--pid"}).out, help.out) << command;
        // Fails if a command's help falls back to the general overview.
        EXPECT_NE(help.out, overview.out) << command;
    }
}

// Read with the line breaks of the wrapping undone.
TEST_F(CompanionTest, ACommandsHelpShowsItsOwnOptionsAndExitCodesOnly)
{
    struct Expected
    {
        const char* command;
        const char* usage;
        juce::StringArray has;
        juce::StringArray lacks;
    };
    // The leading space in entries such as " 2 wrong usage" keeps an exit-code line from matching
    // inside a longer number. The lacks lists name options and exit codes that belong to other
    // commands.
    const Expected cases[] = {
        {"send",
         "Usage: tesk send [--pid ID] FILE PORT\n",
         {"another letter case does when only one port has the name", " --pid ID the product id",
          " 2 wrong usage", " 4 a MIDI port"},
         {"--mode", "--server", " 5 an output", " 130 the"}},
        {"upgrade",
         "Usage: tesk upgrade [--pid ID] FILE PORT\n       tesk upgrade --server [--fw-version V] [--pid ID] "
         "PORT\n",
         {" --server for upgrade", " --fw-version V for upgrade", " 6 another firmware upgrade",
          " 130 the upgrade", "the line names its address and the cause"},
         {"--mode", " 5 an output"}},
        {"check",
         "Usage: tesk check --pid ID FILE\n",
         {"The content of an image is not looked at, so nothing tells which model it was made for",
          " 1 the check found"},
         {"--server", " 4 a MIDI", " 130 the"}},
        {"monitor",
         "Usage: tesk monitor [--mode NAME | --map FILE] [--count N] PORT\n",
         {"\"Pro Tools\"", " --count N for monitor", " 130 the upgrade or the monitor"},
         {"--pid", " 1 the check"}},
        {"ports", "Usage: tesk ports\n", {" 4 a MIDI port", "the ALSA sequencer"}, {"--pid", " 3 an input"}},
    };
    for (const auto& c : cases)
    {
        const juce::String help = run({"help", c.command}).out;
        // Splitting on spaces and newlines and rejoining with single spaces undoes both the
        // wrapping and the column padding. That way " --pid ID the product id" matches however the
        // help aligns it.
        auto words = juce::StringArray::fromTokens(help, " \n", "");
        words.removeEmptyStrings();
        const auto flat = words.joinIntoString(" ");
        EXPECT_TRUE(help.startsWith(c.usage)) << help;
        for (const auto& text : c.has)
            EXPECT_TRUE(flat.contains(text)) << c.command << " lacks " << text << "\n" << help;
        for (const auto& text : c.lacks)
            EXPECT_FALSE(flat.contains(text)) << c.command << " has " << text << "\n" << help;
    }
}

TEST_F(CompanionTest, HelpLinesFitAnEightyColumnTerminal)
{
    // Only the overview and the upgrade help are measured, and each of their lines must stay at
    // least one column short of 80.
    for (const auto& args : {juce::StringArray{"--help"}, juce::StringArray{"help", "upgrade"}})
        for (const auto& line : juce::StringArray::fromLines(juce::String(run(args).out)))
            EXPECT_LE(line.length(), 79) << line;
}
