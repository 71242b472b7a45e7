/*
 * Tests InstanceHandOver, where the first launch listens on a per-user abstract Unix socket and
 * later launches hand it their message. Messages must arrive byte for byte, in order and on the
 * message thread, and one past the size limit arrives as nullopt. The name must be let go with its
 * instance, and a listener that never answers must be reported within the wait. Names held by
 * another user's processes are passed over, and that user's processes are neither written to nor
 * answered. Each test sets a random socket name through OwnName.
 */
#include "app/InstanceHandOver.h"
#include "tests/support/DispatchUntil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstring>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// A user id other than the test's own; the root-only test switches its child processes to it.
constexpr uid_t otherUser = 65534;

// A name of its own for every test, so that no running copy of the program is disturbed.
struct OwnName
{
    OwnName()
    {
        // The random 64-bit hex suffix also keeps test runs that overlap apart.
        InstanceHandOver::setSocketNameForTesting(
            "tesk-handover-test-" + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()));
    }
    // An empty name brings back the name socketNameFor derives from the program name, as the
    // second test checks.
    ~OwnName() { InstanceHandOver::setSocketNameForTesting({}); }
};

struct Received
{
    // The first test expects nullopt for the message longer than maxMessageBytes.
    std::vector<std::optional<std::string>> messages;
    bool allOnMessageThread = true;

    InstanceHandOver::Listener::Callback callback()
    {
        return [this](const std::optional<std::string>& message)
        {
            // Records whether any delivery came on another thread; once false, it stays false.
            allOnMessageThread =
                allOnMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
            messages.push_back(message);
        };
    }
};

// A Linux abstract address: sun_path starts with the zero byte that the value-initialisation left,
// and the length counts only the name's bytes, because every byte within the length is part of the
// name. For a 10-byte name on Linux, the length is 2 + 1 + 10 = 13.
sockaddr_un abstractAddress(const std::string& name, socklen_t& length)
{
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path + 1, name.data(), name.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return a;
}

// Another user's process: binds and listens on `names`, says so on `ready`, and when `done` is
// written reports how many bytes callers sent it, then ends.
pid_t squatAsAnotherUser(const std::vector<std::string>& names, int ready, int done)
{
    const pid_t child = fork();
    if (child != 0)
        return child;
    // The group is set first, since after setresuid gives up root the group could no longer be
    // changed. Exit codes 2 to 4 tell which step failed.
    if (setresgid(otherUser, otherUser, otherUser) != 0 || setresuid(otherUser, otherUser, otherUser) != 0)
        _exit(2);
    std::vector<int> sockets;
    for (const auto& name : names)
    {
        socklen_t length = 0;
        const auto address = abstractAddress(name, length);
        // With non-blocking sockets, the accept loop below ends once the queue is empty; accepted
        // sockets don't inherit the flag on Linux, hence MSG_DONTWAIT on recv.
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
            listen(fd, 16) != 0)
            _exit(3);
        sockets.push_back(fd);
    }
    char byte = 1;
    // Holds the names until the parent writes to done, so any connections the launches make wait
    // in the listen queue to be counted.
    if (write(ready, &byte, 1) != 1 || read(done, &byte, 1) != 1)
        _exit(4);
    // Counts every byte any caller left queued on either name; the test expects 0.
    long received = 0;
    for (const int fd : sockets)
        for (int caller; (caller = accept(fd, nullptr, nullptr)) >= 0;)
        {
            char buffer[256];
            for (ssize_t n; (n = recv(caller, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
                received += n;
            close(caller);
        }
    // The count goes back on the ready pipe, where the parent reads it after the single ready
    // byte.
    [[maybe_unused]] const auto written = write(ready, &received, sizeof received);
    // _exit skips the atexit handlers and test framework teardown that the child inherited from
    // the parent through fork.
    _exit(0);
}
// Ends a child process that a failed check left running.
struct ChildProcess
{
    pid_t pid;
    // Where a test ends normally, it reaps the child and sets pid to -1, so only a child left
    // behind by a failed ASSERT is killed and reaped here.
    ~ChildProcess()
    {
        if (pid > 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};
} // namespace

TEST(InstanceHandOver, LaterLaunchesReachTheRunningInstanceByteForByteInOrder)
{
    const OwnName name;
    Received received;
    // The first start finds no instance, so it becomes the running one and gets the callback; the
    // later starts pass none.
    auto first = InstanceHandOver::start("Tesk Test", "first", received.callback(), 2000);
    ASSERT_EQ(first.outcome, InstanceHandOver::Launch::Outcome::running) << first.problem;

    // The cases are an empty message, one with zero bytes inside and at its end, one far longer
    // than a path (32768 bytes where PATH_MAX is 4096), and one of exactly the limit.
    const std::string cases[] = {
        {},
        std::string("/home/u\0caf\xe9.tesk\0", 18),
        std::string(PATH_MAX * 8, 'p'),
        std::string(InstanceHandOver::maxMessageBytes, 'm'),
    };
    for (const auto& message : cases)
    {
        const auto later = InstanceHandOver::start("Tesk Test", message, {}, 2000);
        ASSERT_EQ(later.outcome, InstanceHandOver::Launch::Outcome::handedOver) << later.problem;
    }
    // One byte over the limit still counts as handed over for the launch, but the instance
    // receives nullopt instead of the text.
    const auto tooLong = InstanceHandOver::start(
        "Tesk Test", std::string(InstanceHandOver::maxMessageBytes + 1, 'm'), {}, 2000);
    ASSERT_EQ(tooLong.outcome, InstanceHandOver::Launch::Outcome::handedOver) << tooLong.problem;

    // Deliveries arrive as callbacks on the message thread, so the count is checked only while the
    // message loop is run.
    ASSERT_TRUE(dispatchUntil([&] { return received.messages.size() == std::size(cases) + 1; }));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(received.messages[i], std::optional<std::string>(cases[i])) << i;
    EXPECT_EQ(received.messages.back(), std::nullopt);
    EXPECT_TRUE(received.allOnMessageThread);
}

TEST(InstanceHandOver, TheNameIsLetGoWithTheInstance)
{
    const OwnName name;
    // Each launch is destroyed at the end of its pass; if the name outlived it, the second run
    // would hand over instead of running.
    for (int run = 0; run < 2; ++run)
    {
        auto launch = InstanceHandOver::start(
            "Tesk Test", {}, [](const auto&) {}, 500);
        EXPECT_EQ(launch.outcome, InstanceHandOver::Launch::Outcome::running) << run << launch.problem;
    }
    // The name ends in the effective user id, so each user's instance has a name of its own.
    EXPECT_TRUE(
        InstanceHandOver::socketNameFor("Tesk Test").endsWith("-instance-" + juce::String(geteuid())));
    InstanceHandOver::setSocketNameForTesting({});
    // Without a name set for testing, the program name comes out lower-cased, with spaces turned
    // into hyphens, followed by "-instance-" and the user id.
    EXPECT_EQ(InstanceHandOver::socketNameFor("Dravin Quib Tesk"),
              "dravin-quib-tesk-instance-" + juce::String(geteuid()));
}

TEST(InstanceHandOver, AnInstanceOfThisUserThatDoesNotAnswerIsToldWithinTheWait)
{
    const OwnName name;
    socklen_t length = 0;
    const auto first = InstanceHandOver::socketNameFor("Tesk Test").toStdString();
    const auto address = abstractAddress(first, length);
    // A socket of this user that listens but never accepts or reads: connecting succeeds, so the
    // launch must see an instance and give up when no answer comes.
    const int silent = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(bind(silent, reinterpret_cast<const sockaddr*>(&address), length), 0);
    ASSERT_EQ(listen(silent, 4), 0);

    const auto started = juce::Time::getMillisecondCounter();
    const auto launch = InstanceHandOver::start("Tesk Test", "x", {}, 300);
    // The launch waits 300 ms; the 2000 ms bound is loose, so a slow machine does not fail the
    // test.
    EXPECT_LT(juce::Time::getMillisecondCounter() - started, 2000u);
    EXPECT_EQ(launch.outcome, InstanceHandOver::Launch::Outcome::refused);
    // The process named is this test's own, because the test itself bound the silent socket.
    EXPECT_TRUE(launch.problem.contains("is already running (process " + juce::String(getpid()) +
                                        "), but it did not take this launch"))
        << launch.problem;
    close(silent);
}

TEST(InstanceHandOver, AnotherUsersNamesArePassedOverAndNeverTold)
{
    // Switching a child to another user needs root; without it, the test is skipped.
    if (geteuid() != 0)
        GTEST_SKIP() << "a process of another user needs root";
    const OwnName name;
    const auto first = InstanceHandOver::socketNameFor("Tesk Test").toStdString();
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    // The other user holds the first name and the one ending in "-1", so the instance must pass
    // over both; the sender below finds it at "-2".
    ChildProcess squatter{squatAsAnotherUser({first, first + "-1"}, ready[1], done[0])};
    ASSERT_GT(squatter.pid, 0);
    // Waits up to 5 s for the child's ready byte, so both names are held before the instance
    // starts.
    pollfd p{ready[0], POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);

    Received received;
    auto running = InstanceHandOver::start("Tesk Test", "first", received.callback(), 2000);
    ASSERT_EQ(running.outcome, InstanceHandOver::Launch::Outcome::running) << running.problem;
    // The path must reach only this user's instance; the byte count from the squatter shows none
    // of it went to the other user.
    const auto later = InstanceHandOver::start("Tesk Test", "/home/u/secret-project-2.tesk", {}, 2000);
    ASSERT_EQ(later.outcome, InstanceHandOver::Launch::Outcome::handedOver) << later.problem;
    ASSERT_TRUE(dispatchUntil([&] { return received.messages.size() == 1; }));
    EXPECT_EQ(received.messages[0], std::optional<std::string>("/home/u/secret-project-2.tesk"));

    // Releases the squatter, which drains whatever callers left in its queues and writes the count
    // back.
    ASSERT_EQ(write(done[1], &byte, 1), 1);
    long bytesToSquatter = -1;
    ASSERT_EQ(poll(&p, 1, 5000), 1);
    ASSERT_EQ(read(ready[0], &bytesToSquatter, sizeof bytesToSquatter), static_cast<ssize_t>(sizeof(long)));
    EXPECT_EQ(bytesToSquatter, 0) << "a launch wrote to another user's process";
    int status = 0;
    ASSERT_EQ(waitpid(squatter.pid, &status, 0), squatter.pid);
    // Already reaped, so ChildProcess must not kill it.
    squatter.pid = -1;
    EXPECT_EQ(status, 0);

    // An instance of another user's: nothing it is sent is read.
    ChildProcess sender{fork()};
    // In the child, fork returned 0: it becomes the other user and connects to this user's
    // instance at the "-2" name.
    if (sender.pid == 0)
    {
        if (setresgid(otherUser, otherUser, otherUser) != 0 ||
            setresuid(otherUser, otherUser, otherUser) != 0)
            _exit(2);
        socklen_t length = 0;
        const auto address = abstractAddress(first + "-2", length);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0)
            _exit(3);
        // 12 bytes: the path's 11 characters and its terminating zero.
        [[maybe_unused]] const auto sent = send(fd, "/etc/x.tesk", 12, MSG_NOSIGNAL);
        // Ends the sending side, so an instance that did read would see the whole message and
        // could answer.
        shutdown(fd, SHUT_WR);
        // Closed unread, the connection may end with a reset rather than an end of file; only a
        // byte back is an answer.
        char answer = 0;
        _exit(recv(fd, &answer, 1, 0) <= 0 ? 0 : 4);
    }
    ASSERT_EQ(waitpid(sender.pid, &status, 0), sender.pid);
    sender.pid = -1;
    EXPECT_EQ(status, 0) << "another user's process was answered";
    // A launch by this user after the foreign attempt must still be handed over, and its message
    // must be the instance's second one, not the foreign path.
    const auto after = InstanceHandOver::start("Tesk Test", "mine", {}, 2000);
    ASSERT_EQ(after.outcome, InstanceHandOver::Launch::Outcome::handedOver);
    ASSERT_TRUE(dispatchUntil([&] { return received.messages.size() == 2; }));
    EXPECT_EQ(received.messages[1], std::optional<std::string>("mine")) << "another user's message was taken";
    for (const int fd : {ready[0], ready[1], done[0], done[1]})
        close(fd);
}
