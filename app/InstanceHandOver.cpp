/*
 * Makes one process per user the listening instance, or passes a later launch's message to that
 * instance over an abstract Unix socket. start first connects to each of the namesPerUser names
 * and hands the message to the first peer whose SO_PEERCRED user id is this process's effective
 * one. If no such peer answers, it binds the names in order, and the first bind that succeeds
 * makes this process the instance. A Listener thread then accepts callers, reads each message to
 * end of stream, queues it under `lock` and sends the receipt. An async update later delivers the
 * queued messages on the message thread.
 */
#include "app/InstanceHandOver.h"

#include "device/AbstractSocketName.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace InstanceHandOver
{
namespace
{
using AbstractSocketName::addressOf;
using AbstractSocketName::userName;

// The instance's receipt: the message was taken.
constexpr char receipt = '+';
// How long the instance waits for a launch of this user's to send its whole message.
constexpr juce::uint32 callerWaitMs = 2000;
// How long a name that is bound but not listened on may be an instance between the two.
constexpr juce::uint32 listenWaitMs = 200;

// Function-local static, so a name set by setSocketNameForTesting holds for every later call in
// the process.
juce::String& nameForTesting()
{
    static juce::String name;
    return name;
}

juce::String nameAt(const juce::String& first, int index)
{
    // Index 0 is the bare name; the others get a suffix, so "x" at index 3 gives "x-3".
    return index == 0 ? first : first + "-" + juce::String(index);
}

// Waits for `events` on `fd` until `deadline`; false when the time ran out first.
bool waitFor(int fd, short events, juce::uint32 deadline)
{
    // Each pass recomputes the time left, so a poll interrupted by a signal resumes for the
    // remainder only.
    for (;;)
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (now >= deadline)
            return false;
        pollfd p{fd, events, 0};
        // With a deadline of 5000 and a counter at 4200, poll waits at most 800 ms.
        const auto ready = poll(&p, 1, static_cast<int>(deadline - now));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// Owns one connected socket; `error` keeps errno of the last failed step, and `credentials` holds
// the far process's pid and uid.
struct Peer
{
    int fd = -1;
    int error = 0;
    ucred credentials{};

    Peer() = default;
    // The moved-from peer is left with -1, so only one of the two closes the descriptor.
    Peer(Peer&& other) noexcept
        : fd(std::exchange(other.fd, -1)), error(other.error), credentials(other.credentials)
    {
    }
    ~Peer()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Peer& operator=(Peer&& other) noexcept
    {
        if (this != &other)
        {
            if (fd >= 0)
                ::close(fd);
            fd = std::exchange(other.fd, -1);
            error = other.error;
            credentials = other.credentials;
        }
        return *this;
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
};

// Connects to whatever listens on `address`. A full backlog means busy, not gone: retried until
// `deadline`.
Peer connectTo(const AbstractSocketName::Address& address, juce::uint32 deadline)
{
    Peer peer;
    for (;;)
    {
        // A fresh socket is made on each attempt, because the one whose connect failed is closed.
        peer.fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (peer.fd < 0)
        {
            peer.error = errno;
            return peer;
        }
        // The socket is nonblocking, so a listener whose backlog is full makes connect fail with
        // EAGAIN instead of blocking.
        if (connect(peer.fd, address.get(), address.length) == 0)
        {
            socklen_t size = sizeof peer.credentials;
            // An unreadable credential becomes uid -1, so the comparison with geteuid in
            // isThisUsers fails.
            if (getsockopt(peer.fd, SOL_SOCKET, SO_PEERCRED, &peer.credentials, &size) != 0)
                peer.credentials.uid = static_cast<uid_t>(-1);
            return peer;
        }
        peer.error = errno;
        ::close(std::exchange(peer.fd, -1));
        // Only EAGAIN is retried; any other failure returns at once with fd -1 and the errno kept
        // for the caller.
        if (peer.error != EAGAIN || juce::Time::getMillisecondCounter() >= deadline)
            return peer;
        juce::Thread::sleep(5);
    }
}

bool isThisUsers(const Peer& peer)
{
    // A failed connect leaves fd at -1, so it never counts as this user's instance.
    return peer.fd >= 0 && peer.credentials.uid == geteuid();
}

// Sends the whole message, ends the sending side and waits for the instance's receipt.
bool handOver(const Peer& peer, const std::string& message, juce::uint32 deadline)
{
    size_t sent = 0;
    while (sent < message.size())
    {
        // MSG_NOSIGNAL makes a peer that has closed give EPIPE instead of a SIGPIPE that would end
        // this launch.
        const auto n = send(peer.fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += static_cast<size_t>(n);
        else if (errno != EINTR && (errno != EAGAIN || !waitFor(peer.fd, POLLOUT, deadline)))
            return false;
    }
    // Ending the sending side is how the instance learns the message is whole: Listener::take
    // reads until recv returns 0.
    if (shutdown(peer.fd, SHUT_WR) != 0)
        return false;
    for (;;)
    {
        char answer = 0;
        const auto n = recv(peer.fd, &answer, 1, 0);
        if (n == 1)
            return answer == receipt;
        // A return of 0 means the instance closed without a receipt, for example after rejecting
        // the caller's user id.
        if (n == 0 || (errno != EINTR && (errno != EAGAIN || !waitFor(peer.fd, POLLIN, deadline))))
            return false;
    }
}

Launch refused(juce::String problem)
{
    Launch launch;
    launch.problem = std::move(problem);
    return launch;
}

Launch handOverTo(const Peer& peer, const juce::String& appName, const std::string& message,
                  juce::uint32 deadline, int timeoutMs)
{
    if (handOver(peer, message, deadline))
    {
        Launch launch;
        launch.outcome = Launch::Outcome::handedOver;
        return launch;
    }
    // The wait is shown to one decimal, so a timeoutMs of 2000 reads "2.0 seconds".
    return refused(appName + " is already running (process " + juce::String(peer.credentials.pid) +
                   "), but it did not take this launch within " + juce::String(timeoutMs / 1000.0, 1) +
                   " seconds, so nothing was opened. If its window does not come back, end that process "
                   "and start the program again.");
}

Launch cannotMake(const juce::String& appName, int error)
{
    return refused(appName +
                   " cannot start: the Unix socket that keeps it to one running copy per user "
                   "cannot be made (" +
                   juce::String(std::strerror(error)) + ").");
}
} // namespace

juce::String socketNameFor(const juce::String& appName)
{
    // For an appName of "My App" and effective uid 1000, this gives "my-app-instance-1000".
    const auto program =
        nameForTesting().isNotEmpty() ? nameForTesting() : appName.toLowerCase().replaceCharacter(' ', '-');
    return program + "-instance-" + juce::String(static_cast<juce::int64>(geteuid()));
}

void setSocketNameForTesting(const juce::String& name)
{
    nameForTesting() = name;
}

Launch start(const juce::String& appName, const std::string& message, Listener::Callback onAnotherLaunch,
             int timeoutMs)
{
    const auto first = socketNameFor(appName);
    // One deadline covers every connect retry and the hand-over of the whole start; a negative
    // timeoutMs counts as 0.
    const auto deadline =
        juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(std::max(0, timeoutMs));

    // The user's instance may run under any of the names (the earlier ones were held by others
    // when it started): look for it before taking a name.
    for (int i = 0; i < namesPerUser; ++i)
        if (const auto peer = connectTo(addressOf(nameAt(first, i)), deadline); isThisUsers(peer))
            return handOverTo(peer, appName, message, deadline, timeoutMs);

    juce::StringArray heldByOthers;
    // A shorter and separate limit, for names that are bound but have no listener yet.
    const auto listenDeadline = juce::Time::getMillisecondCounter() + listenWaitMs;
    for (int i = 0; i < namesPerUser; ++i)
    {
        const auto name = nameAt(first, i);
        const auto address = addressOf(name);
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return cannotMake(appName, errno);
        // A successful bind holds the name until the socket closes, at the latest when the process
        // ends.
        if (bind(fd, address.get(), address.length) == 0)
        {
            // The eventfd is made only after a successful listen; -1 stands for either failure,
            // and errno is from the call that failed.
            const int stop = listen(fd, SOMAXCONN) == 0 ? eventfd(0, EFD_CLOEXEC) : -1;
            if (stop < 0)
            {
                const auto error = errno;
                ::close(fd);
                return cannotMake(appName, error);
            }
            Launch launch;
            launch.outcome = Launch::Outcome::running;
            // The Listener takes ownership of both descriptors and starts its thread at once.
            launch.listener = std::make_unique<Listener>(fd, stop, std::move(onAnotherLaunch));
            return launch;
        }
        const auto error = errno;
        ::close(fd);
        // Only EADDRINUSE means the name is held; any other bind error ends the launch.
        if (error != EADDRINUSE)
            return cannotMake(appName, error);

        // Taken since the look above: by a launch of this user's that is about to listen, or by
        // another user's process.
        auto peer = connectTo(address, deadline);
        // ECONNREFUSED here can be a launch of this user's between bind and listen, so connecting
        // is retried every 5 ms for up to listenWaitMs.
        while (peer.error == ECONNREFUSED && juce::Time::getMillisecondCounter() < listenDeadline)
        {
            juce::Thread::sleep(5);
            peer = connectTo(address, deadline);
        }
        if (isThisUsers(peer))
            return handOverTo(peer, appName, message, deadline, timeoutMs);
        // Each entry reads "@name by process P of user U", or says the socket does not answer when
        // no connection was made.
        heldByOthers.add("@" + name +
                         (peer.fd >= 0 ? " by process " + juce::String(peer.credentials.pid) + " of user " +
                                             userName(peer.credentials.uid)
                                       : juce::String(" by a socket that does not answer")));
    }
    // Reached only when every name was bound by someone else and none of them answered as this
    // user's instance.
    return refused(appName + " cannot start: every name it can run under is held by another user (" +
                   heldByOthers.joinIntoString("; ") + "). Ask the administrator to end those processes.");
}

Listener::Listener(int listeningSocket, int stop, Callback callback)
    : juce::Thread("instance hand-over"), socketFd(listeningSocket), stopEvent(stop),
      onAnotherLaunch(std::move(callback))
{
    // The thread starts only after every member is set, because run reads socketFd and stopEvent.
    startThread();
}

Listener::~Listener()
{
    const std::uint64_t one = 1;
    // Adding 1 to the eventfd wakes the poll in run, which then returns; stopThread(-1) waits for
    // that without a time limit.
    [[maybe_unused]] const auto written = ::write(stopEvent, &one, sizeof one);
    stopThread(-1);
    // This runs after the thread has ended, so no new trigger can follow and no pending delivery
    // reaches a destroyed object.
    cancelPendingUpdate();
    ::close(stopEvent);
    ::close(socketFd);
}

void Listener::run()
{
    for (;;)
    {
        // Rebuilt each pass, because poll writes the revents fields.
        std::array<pollfd, 2> waits{pollfd{socketFd, POLLIN, 0}, pollfd{stopEvent, POLLIN, 0}};
        if (poll(waits.data(), waits.size(), -1) < 0 && errno != EINTR)
            return;
        // Any event on the stop eventfd ends the thread, whether or not a caller is also waiting.
        if (waits[1].revents != 0)
            return;
        if ((waits[0].revents & POLLIN) == 0)
            continue;
        // The accepted socket is nonblocking, so take waits only through poll with its own
        // deadline.
        const int caller = accept4(socketFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (caller >= 0)
        {
            // Callers are served one at a time, each for at most callerWaitMs; the connection is
            // closed whatever take did.
            take(caller);
            ::close(caller);
        }
        else if (errno != EINTR && errno != EAGAIN && errno != ECONNABORTED)
        {
            // Out of descriptors or memory the caller stays queued and poll returns at once.
            pollfd stopped{stopEvent, POLLIN, 0};
            // Waits 100 ms before trying again, but ends at once if the stop eventfd is written
            // meanwhile.
            if (poll(&stopped, 1, 100) > 0)
                return;
        }
    }
}

void Listener::take(int caller)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // A caller of another user, or one whose credentials cannot be read, is closed unread; its
    // handOver then sees end of stream and fails.
    if (getsockopt(caller, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || credentials.uid != geteuid())
        return;

    std::string message;
    bool tooLong = false;
    const auto deadline = juce::Time::getMillisecondCounter() + callerWaitMs;
    std::array<char, 4096> bytes{};
    for (;;)
    {
        const auto n = recv(caller, bytes.data(), bytes.size(), 0);
        if (n > 0)
        {
            // Once the limit is passed, the rest is still read to end of stream but dropped;
            // exactly 262144 bytes fit, and one more marks the message too long.
            tooLong = tooLong || message.size() + static_cast<size_t>(n) > maxMessageBytes;
            if (!tooLong)
                message.append(bytes.data(), static_cast<size_t>(n));
        }
        else if (n == 0)
            break;
        else if (errno != EINTR && (errno != EAGAIN || !waitFor(caller, POLLIN, deadline)))
            return;
    }

    {
        const juce::ScopedLock sl(lock);
        received.push_back(tooLong ? std::nullopt : std::optional<std::string>(std::move(message)));
    }
    // Triggers coalesce into one delivery, which then takes every message queued by then.
    triggerAsyncUpdate();
    // The receipt follows the queuing, so a launch that sees it knows its message is held;
    // MSG_DONTWAIT keeps this thread from blocking on a slow caller.
    [[maybe_unused]] const auto sent = send(caller, &receipt, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
}

void Listener::handleAsyncUpdate()
{
    std::vector<std::optional<std::string>> messages;
    {
        const juce::ScopedLock sl(lock);
        // Swapping under the lock and calling outside it keeps the callback from running while
        // `lock` is held, so the thread can queue meanwhile.
        messages.swap(received);
    }
    for (const auto& m : messages)
        onAnotherLaunch(m);
}
} // namespace InstanceHandOver
