/*
 * Checks the argument parser against one syntax: how option values may be written, where options
 * may stand, what the double dash does, and the exact wording of each refusal.
 */
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

namespace
{
// By the tests below, pid takes a value, server takes none, and one or two positional arguments
// are accepted; the empty list leaves those arguments unnamed in messages.
const CommandLine::Syntax syntax{{"pid"}, {"server"}, 1, 2, {}};
}

TEST(CommandLine, OptionsTakeTheirValueInEitherFormAndMayComeAnywhere)
{
    CommandLine line;
    ASSERT_TRUE(line.parse({"a.tesk", "--pid", "143", "port"}, syntax).wasOk());
    EXPECT_EQ(line.value("pid"), "143");
    EXPECT_EQ(line.positionals(), juce::StringArray({"a.tesk", "port"}));
    EXPECT_FALSE(line.has("server"));

    // The same CommandLine parses a second time here, and the checks after it expect nothing kept
    // from the first parse; "--pid=" must give an empty value instead of taking the next word.
    ASSERT_TRUE(line.parse({"--server", "--pid=", "-"}, syntax).wasOk());
    EXPECT_TRUE(line.has("server"));
    EXPECT_TRUE(line.has("pid"));
    EXPECT_EQ(line.value("pid"), "");
    EXPECT_EQ(line.positionals(), juce::StringArray({"-"})) << "a lone dash is an argument";
}

TEST(CommandLine, DoubleDashEndsTheOptions)
{
    CommandLine line;
    // Only the first double dash ends the options; a second one is kept as an ordinary positional
    // argument.
    ASSERT_TRUE(line.parse({"--pid", "141", "--", "--server", "--"}, syntax).wasOk());
    EXPECT_FALSE(line.has("server"));
    EXPECT_EQ(line.positionals(), juce::StringArray({"--server", "--"}));
}

TEST(CommandLine, RefusesWhatTheCommandDoesNotTake)
{
    // A near miss in case or by one letter gets a suggestion, while --port gets none; with no
    // positional at all, or only an option, the message names nothing.
    const std::pair<juce::StringArray, const char*> cases[] = {
        {{"a", "--PID", "1"}, "unknown option --PID; did you mean --pid?"},
        {{"a", "--serve"}, "unknown option --serve; did you mean --server?"},
        {{"a", "--port"}, "unknown option --port"},
        {{"a", "--server=yes"}, "option --server takes no value"},
        {{"a", "--pid"}, "option --pid needs a value"},
        {{"-x", "a"}, "unknown option -x"},
        {{}, "missing arguments"},
        {{"--pid", "3"}, "missing arguments"},
        {{"a", "b", "c"}, "unexpected argument c"},
    };
    for (const auto& [args, message] : cases)
    {
        CommandLine line;
        const auto result = line.parse(args, syntax);
        EXPECT_EQ(result.getErrorMessage(), message) << args.joinIntoString(" ");
    }
}

TEST(CommandLine, NamesTheArgumentsThatAreMissing)
{
    // Two required positionals named FILE and PORT, so the messages name each missing one and join
    // two of them with "and".
    const CommandLine::Syntax named{{"pid"}, {}, 2, 2, {"FILE", "PORT"}};
    const std::pair<juce::StringArray, const char*> cases[] = {
        {{}, "missing arguments FILE and PORT"},
        {{"--pid", "3", "a.tesk"}, "missing argument PORT"},
    };
    for (const auto& [args, message] : cases)
    {
        CommandLine line;
        EXPECT_EQ(line.parse(args, named).getErrorMessage(), message) << args.joinIntoString(" ");
    }
}
