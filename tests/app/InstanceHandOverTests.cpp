#include "app/InstanceHandOver.h"
#include "tests/support/DispatchUntil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// A pipe name of its own for every test, so that no running copy of the program is disturbed.
juce::String uniqueAppName()
{
    return "Tesk HandOver Test " + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64());
}

struct Received
{
    juce::StringArray lines;
    bool allOnMessageThread = true;

    std::function<void(const juce::String&)> callback()
    {
        return [this](const juce::String& line)
        {
            allOnMessageThread =
                allOnMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
            lines.add(line);
        };
    }
};
} // namespace

TEST(InstanceHandOver, EveryLaunchReachesTheListenerOnTheMessageThreadInOrder)
{
    const auto name = uniqueAppName();
    Received received;
    InstanceHandOver::Listener listener(name, received.callback());
    ASSERT_TRUE(listener.isListening());

    const juce::String tooLong =
        juce::String::repeatedString("x", InstanceHandOver::maxCommandLineChars + 500);
    struct Case
    {
        juce::String commandLine, expected;
    };
    const Case cases[] = {
        {"", ""},
        {"--open \"a file.tesk\"", "--open \"a file.tesk\""},
        {"two\nlines\r\n", "two lines  "},
        {juce::String::fromUTF8("d\xc3\xa9j\xc3\xa0 vu"), juce::String::fromUTF8("d\xc3\xa9j\xc3\xa0 vu")},
        {tooLong, tooLong.substring(0, InstanceHandOver::maxCommandLineChars)},
    };

    for (const auto& c : cases)
        ASSERT_TRUE(InstanceHandOver::sendToRunningInstance(name, c.commandLine, 2000)) << c.commandLine;

    ASSERT_TRUE(dispatchUntil([&] { return received.lines.size() == static_cast<int>(std::size(cases)); }));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(received.lines[static_cast<int>(i)], cases[i].expected) << i;
    EXPECT_TRUE(received.allOnMessageThread);
}

TEST(InstanceHandOver, NobodyListeningMeansTheHandOverFails)
{
    EXPECT_FALSE(InstanceHandOver::sendToRunningInstance(uniqueAppName(), "--anything", 300));
}

TEST(InstanceHandOver, APipeLeftBehindByACrashIsTakenOver)
{
    const auto name = uniqueAppName();
    const auto base = "/tmp/" + juce::File::createLegalFileName(InstanceHandOver::pipeNameFor(name));
    ASSERT_EQ(mkfifo((base + "_in").toRawUTF8(), 0600), 0);
    ASSERT_EQ(mkfifo((base + "_out").toRawUTF8(), 0600), 0);

    // The pipe exists but nobody reads it: the launch gives up instead of hanging.
    EXPECT_FALSE(InstanceHandOver::sendToRunningInstance(name, "--stale", 300));

    Received received;
    {
        InstanceHandOver::Listener listener(name, received.callback());
        ASSERT_TRUE(listener.isListening());
        ASSERT_TRUE(InstanceHandOver::sendToRunningInstance(name, "--fresh", 2000));
        ASSERT_TRUE(dispatchUntil([&] { return received.lines.size() == 1; }));
        EXPECT_EQ(received.lines[0], "--fresh");
    }

    EXPECT_FALSE(juce::File(base + "_in").exists()) << "the listener leaves no pipe behind";
    EXPECT_FALSE(juce::File(base + "_out").exists());
}
