#include "app/InstanceHandOver.h"
#include "tests/support/DispatchUntil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

TEST(InstanceHandOver, OnlyAPipeOfThisUsersAloneIsReadOrWritten)
{
    const auto name = uniqueAppName();
    const auto base = "/tmp/" + juce::File::createLegalFileName(InstanceHandOver::pipeNameFor(name));
    const auto in = base + "_in";

    // An earlier release left its pipe writable by the group: it is taken over, for this user alone.
    ASSERT_EQ(mkfifo(in.toRawUTF8(), 0600), 0);
    ASSERT_EQ(chmod(in.toRawUTF8(), 0662), 0);
    {
        Received received;
        InstanceHandOver::Listener listener(name, received.callback());
        ASSERT_TRUE(listener.isListening());
        struct stat st
        {
        };
        ASSERT_EQ(stat(in.toRawUTF8(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        ASSERT_TRUE(InstanceHandOver::sendToRunningInstance(name, "--mine", 2000));
        ASSERT_TRUE(dispatchUntil([&] { return received.lines.size() == 1; }));
    }

    if (geteuid() != 0)
        GTEST_SKIP() << "planting another user's pipe needs root";
    // Another user's pipe at the same path: nothing listens on it and no launch writes to it.
    ASSERT_EQ(mkfifo(in.toRawUTF8(), 0666), 0);
    ASSERT_EQ(chmod(in.toRawUTF8(), 0666), 0);
    ASSERT_EQ(chown(in.toRawUTF8(), 65534, 65534), 0);
    {
        Received received;
        const InstanceHandOver::Listener listener(name, received.callback());
        EXPECT_FALSE(listener.isListening());
    }
    const int reader = open(in.toRawUTF8(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_FALSE(InstanceHandOver::sendToRunningInstance(name, "--secret", 300));
    char byte = 0;
    EXPECT_EQ(read(reader, &byte, 1), -1) << "the launch wrote to another user's pipe";
    close(reader);
    EXPECT_TRUE(juce::File(in).exists()) << "another user's pipe was removed";
    unlink(in.toRawUTF8());
    unlink((base + "_out").toRawUTF8());
}
