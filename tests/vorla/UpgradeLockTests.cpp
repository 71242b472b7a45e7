#include "tests/vorla/LockSquatter.h"
#include "vorla/firmware/UpgradeLock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
juce::String ownPid()
{
    return juce::String(static_cast<int>(getpid()));
}

} // namespace

TEST(UpgradeLock, OneHolderAtATimeAndTheRefusalNamesIt)
{
    vorla::UpgradeLock::Refusal refusal;
    {
        auto first = vorla::UpgradeLock::tryAcquire("tesk upgrade", refusal);
        ASSERT_NE(first, nullptr) << refusal.reason;
        EXPECT_EQ(vorla::UpgradeLock::tryAcquire("the wizard", refusal), nullptr);
        EXPECT_EQ(refusal.reason,
                  "another firmware upgrade is running on this computer (tesk upgrade, process " + ownPid() +
                      ")");
        EXPECT_EQ(refusal.remedy, "one upgrade at a time: wait until it has ended");
        EXPECT_TRUE(refusal.upgradeRunning);
    }
    refusal = {};
    EXPECT_NE(vorla::UpgradeLock::tryAcquire("the wizard", refusal), nullptr) << "released with its holder";
    EXPECT_EQ(refusal.reason, "");
}

// The holder's answer is one line of printable text, however it is named.
TEST(UpgradeLock, TheHoldersNameIsShownAsOnePrintableLine)
{
    vorla::UpgradeLock::Refusal refusal;
    auto first = vorla::UpgradeLock::tryAcquire(
        "tesk\nupgrade\x1b[2J " + juce::String::repeatedString("x", 400), refusal);
    ASSERT_NE(first, nullptr) << refusal.reason;
    EXPECT_EQ(vorla::UpgradeLock::tryAcquire("the wizard", refusal), nullptr);
    EXPECT_TRUE(
        refusal.reason.startsWith("another firmware upgrade is running on this computer (teskupgrade[2J xxx"))
        << refusal.reason;
    EXPECT_LT(refusal.reason.length(), 260);
    EXPECT_TRUE(refusal.reason.endsWith("x, process " + ownPid() + ")")) << refusal.reason;
}

// Whatever else takes the lock's name is refused for what it is, with what to do, and never as a
// running upgrade.
TEST(UpgradeLock, SomethingElseUnderTheNameIsToldApartFromAnUpgrade)
{
    const auto socketName =
        "the upgrade lock (the abstract Unix socket @" + vorla::UpgradeLock::lockName() + ")";
    std::string program;
    std::getline(std::ifstream("/proc/self/comm"), program);
    struct Row
    {
        const char* squatterDoes;
        bool listens;
        const char* answer; // null: takes no caller
        juce::String reason;
        juce::String remedy;
    };
    const Row rows[] = {
        {"binds without listening", false, nullptr,
         socketName + " is taken by a socket that does not answer (Connection refused)",
         "if it is not an upgrade, end its process (find it with \"ss -xap | grep " +
             vorla::UpgradeLock::lockName() + "\"), or ask the administrator to"},
        {"listens and never answers", true, nullptr,
         socketName + " is held by process " + ownPid() + " (" + juce::String(program) +
             "), which does not answer as an upgrade of this program does",
         "if no upgrade is running, end that process"},
        {"answers something else", true, "HTTP/1.0 400",
         socketName + " is held by process " + ownPid() + " (" + juce::String(program) +
             "), which does not answer as an upgrade of this program does",
         "if no upgrade is running, end that process"},
    };
    for (const auto& row : rows)
    {
        const LockSquatter squatter(row.listens);
        ASSERT_TRUE(squatter.bound) << row.squatterDoes;
        std::thread answering;
        if (row.answer != nullptr)
            answering = std::thread([&] { squatter.answerOnce(row.answer); });
        vorla::UpgradeLock::Refusal refusal;
        EXPECT_EQ(vorla::UpgradeLock::tryAcquire("the wizard", refusal), nullptr) << row.squatterDoes;
        if (answering.joinable())
            answering.join();
        EXPECT_EQ(refusal.reason, row.reason) << row.squatterDoes;
        EXPECT_EQ(refusal.remedy, row.remedy) << row.squatterDoes;
        EXPECT_FALSE(refusal.upgradeRunning) << row.squatterDoes;
    }
}

// A holder between binding and listening, or one that has just let go, is waited on for a moment.
TEST(UpgradeLock, ANameBoundButNotListenedOnIsWaitedOnForAMoment)
{
    auto squatter = std::make_unique<LockSquatter>(false);
    ASSERT_TRUE(squatter->bound);
    std::thread lettingGo(
        [&]
        {
            juce::Thread::sleep(20);
            squatter.reset();
        });
    vorla::UpgradeLock::Refusal refusal;
    auto lock = vorla::UpgradeLock::tryAcquire("the wizard", refusal);
    lettingGo.join();
    EXPECT_NE(lock, nullptr) << refusal.reason;
}

// Nothing of the holder's answer can change how a terminal or a box shows the line: control
// characters are dropped and whatever reorders, hides or breaks the text is shown as '?'.
TEST(UpgradeLock, TheHoldersAnswerCannotChangeHowTheLineIsShown)
{
    const std::pair<juce::String, juce::String> rows[] = {
        {juce::CharPointer_UTF8("tesk \xc2\x9b"
                                "2J\xc2\x85upgrade"),
         "tesk 2Jupgrade"}, // C1: CSI, NEL
        {juce::CharPointer_UTF8("tesk \xe2\x80\xae"
                                "edargpu"),
         "tesk ?edargpu"}, // RLO
        {juce::CharPointer_UTF8("a\xe2\x81\xa6"
                                "b\xe2\x81\xa9"
                                "c"),
         "a?b?c"}, // LRI, PDI
        {juce::CharPointer_UTF8("a\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad"
                                "b"),
         "a????b"},
        {juce::CharPointer_UTF8("a\xe2\x80\x8b"
                                "b\xe2\x80\xa8"
                                "c\xef\xbb\xbf"),
         "a?b?c?"}, // ZWSP, LSEP, BOM
        {"tab\there\x7f", "tabhere"},
    };
    for (const auto& [holder, shown] : rows)
    {
        vorla::UpgradeLock::Refusal refusal;
        auto first = vorla::UpgradeLock::tryAcquire(holder, refusal);
        ASSERT_NE(first, nullptr) << refusal.reason;
        EXPECT_EQ(vorla::UpgradeLock::tryAcquire("the wizard", refusal), nullptr);
        EXPECT_EQ(refusal.reason, "another firmware upgrade is running on this computer (" + shown +
                                      ", process " + ownPid() + ")")
            << shown;
    }
}

// A lock whose answering thread cannot be started is refused for that, and keeps no descriptor.
// Run in a child process as another user with no room for a thread (root is not held to the
// limit).
TEST(UpgradeLock, AThreadThatCannotStartLeavesNoDescriptorBehind)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "becoming another user needs root";
    const auto pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        const rlimit none{0, 0};
        if (setgid(65534) != 0 || setuid(65534) != 0 || setrlimit(RLIMIT_NPROC, &none) != 0)
            _exit(2);
        const auto descriptors = []
        { return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}); };
        const auto before = descriptors();
        vorla::UpgradeLock::Refusal refusal;
        const auto lock = vorla::UpgradeLock::tryAcquire("tesk upgrade", refusal);
        if (lock != nullptr)
            _exit(3);
        if (!refusal.reason.contains("cannot be kept") || refusal.upgradeRunning)
            _exit(4);
        _exit(descriptors() == before ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not become another user, 3: the lock was taken, "
                                         "4: another refusal, 5: a descriptor was left open";
}
