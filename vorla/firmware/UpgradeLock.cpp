#include "vorla/firmware/UpgradeLock.h"

#include "device/AbstractSocketName.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vorla
{
namespace
{
using AbstractSocketName::addressOf;
using AbstractSocketName::userName;

// What a holder's answer begins with, so that a caller can tell this program from whatever else
// has taken the name.
constexpr char answerPrefix[] = "Dravin Quib Tesk upgrade lock: ";
// How long a refused caller waits for the holder's answer (it comes at once from this program),
// and for a name that is bound but not listened on yet (a holder in the middle of taking it).
constexpr int answerWaitMs = 500;
constexpr juce::uint32 listenWaitMs = 200;
// How long a caller tries again while the holder's queue of callers is full.
constexpr juce::uint32 busyWaitMs = 3000;
// How long the answering thread pauses when it cannot take a caller (out of descriptors): the
// caller stays queued, and asking again at once would only spin.
constexpr int acceptPauseMs = 50;
constexpr int answerLimit = 160;

juce::String& nameForTesting()
{
    static juce::String name;
    return name;
}

// Text that another user's process sent, shown only as one short line of printable ASCII, which no
// terminal or box shows other than as it reads: control characters (C0, DEL, C1) are dropped, and
// every other character beyond ASCII, among them those that reorder or hide the text (bidirectional
// overrides and isolates, zero-width characters, line separators), becomes '?'.
juce::String printable(const juce::String& text)
{
    juce::String shown;
    for (auto c : text)
    {
        if (shown.length() >= answerLimit)
            break;
        if (c < 0x20 || (c >= 0x7f && c <= 0x9f))
            continue;
        shown += c < 0x7f ? juce::String::charToString(c) : juce::String("?");
    }
    return shown;
}

juce::String processName(pid_t pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return printable(juce::String::fromUTF8(name.c_str()));
}

struct Holder
{
    int error = 0; // the connection failed with this
    ucred credentials{};
    juce::String answer;
};

Holder askHolder(const AbstractSocketName::Address& address)
{
    Holder holder;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0 || connect(fd, address.get(), address.length) != 0)
    {
        holder.error = errno;
        if (fd >= 0)
            close(fd);
        return holder;
    }
    socklen_t size = sizeof holder.credentials;
    getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &holder.credentials, &size);

    std::string received;
    const auto giveUp = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(answerWaitMs);
    for (;;)
    {
        const auto now = juce::Time::getMillisecondCounter();
        pollfd waiting{fd, POLLIN, 0};
        if (now >= giveUp || poll(&waiting, 1, static_cast<int>(giveUp - now)) == 0)
            break;
        char buffer[256];
        const auto got = recv(fd, buffer, sizeof buffer, 0);
        if (got > 0 && received.size() < 1024)
            received.append(buffer, static_cast<size_t>(got));
        else if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
            break;
    }
    close(fd);
    holder.answer = juce::String::fromUTF8(received.data(), static_cast<int>(received.size()));
    return holder;
}

UpgradeLock::Refusal refusalFor(const Holder& holder, const juce::String& name)
{
    const auto socketName = "the upgrade lock (the abstract Unix socket @" + name + ")";
    // Its queue of callers stayed full: it is busy, and may well be an upgrade.
    if (holder.error == EAGAIN)
        return {socketName + " is held by a process too busy to answer, which may be a firmware upgrade",
                "wait until it has ended", false};
    if (holder.error != 0)
        return {socketName + " is taken by a socket that does not answer (" +
                    juce::String(std::strerror(holder.error)) + ")",
                "if it is not an upgrade, end its process (find it with \"ss -xap | grep " + name +
                    "\"), or ask the administrator to",
                false};

    const auto pid = holder.credentials.pid;
    const auto otherUser = holder.credentials.uid != getuid();
    const auto user = otherUser ? " of user " + userName(holder.credentials.uid) : juce::String();
    if (holder.answer.startsWith(answerPrefix))
        return {"another firmware upgrade is running on this computer (" +
                    printable(holder.answer.substring(static_cast<int>(std::strlen(answerPrefix)))) +
                    ", process " + juce::String(pid) + user + ")",
                "one upgrade at a time: wait until it has ended", true};

    const auto program = processName(pid);
    return {socketName + " is held by process " + juce::String(pid) +
                (program.isNotEmpty() ? " (" + program + ")" : juce::String()) + user +
                ", which does not answer as an upgrade of this program does",
            "if no upgrade is running, end that process" +
                juce::String(otherUser ? " (or ask its user or the administrator to)" : ""),
            false};
}

UpgradeLock::Refusal cannotMake(int error, const juce::String& name)
{
    return {"the upgrade lock (the abstract Unix socket @" + name + ") cannot be made (" +
                juce::String(std::strerror(error)) + ")",
            "this is not another upgrade: try again, and if it goes on, ask the administrator whether this "
            "program may make Unix sockets",
            false};
}
} // namespace

juce::String describe(const UpgradeLock::Refusal& refusal)
{
    return refusal.reason + "; " + refusal.remedy;
}

juce::String UpgradeLock::lockName()
{
    return nameForTesting().isNotEmpty() ? nameForTesting() : juce::String("dravin-quib-tesk-upgrade");
}

void UpgradeLock::setLockNameForTesting(const juce::String& name)
{
    nameForTesting() = name;
}

std::unique_ptr<UpgradeLock> UpgradeLock::tryAcquire(const juce::String& holder, Refusal& refusal)
{
    const auto name = lockName();
    const auto address = addressOf(name);
    const auto began = juce::Time::getMillisecondCounter();
    for (;;)
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
        {
            refusal = cannotMake(errno, name);
            return nullptr;
        }
        if (bind(fd, address.get(), address.length) == 0)
            return start(fd, holder, refusal);
        const auto error = errno;
        close(fd);
        if (error != EADDRINUSE)
        {
            refusal = cannotMake(error, name);
            return nullptr;
        }
        // Bound but not listening: a holder between the two, or one that has just let go.
        const auto running = askHolder(address);
        const auto waited = juce::Time::getMillisecondCounter() - began;
        if ((running.error == ECONNREFUSED && waited < listenWaitMs) ||
            (running.error == EAGAIN && waited < busyWaitMs))
        {
            juce::Thread::sleep(5);
            continue;
        }
        refusal = refusalFor(running, name);
        return nullptr;
    }
}

std::unique_ptr<UpgradeLock> UpgradeLock::start(int listening, const juce::String& holder, Refusal& refusal)
{
    const auto name = lockName();
    const int stop = listen(listening, SOMAXCONN) == 0 ? eventfd(0, EFD_CLOEXEC) : -1;
    if (stop < 0)
    {
        refusal = cannotMake(errno, name);
        close(listening);
        return nullptr;
    }
    const int spare = fcntl(stop, F_DUPFD_CLOEXEC, 0);
    try
    {
        return std::unique_ptr<UpgradeLock>(new UpgradeLock(listening, stop, spare, holder));
    }
    catch (const std::exception& e)
    {
        if (spare >= 0)
            close(spare);
        close(stop);
        close(listening);
        refusal = {"the upgrade lock (the abstract Unix socket @" + name + ") cannot be kept (" + e.what() +
                       ")",
                   "this is not another upgrade: try again once the computer has resources to spare", false};
        return nullptr;
    }
}

UpgradeLock::UpgradeLock(int listening, int stopEvent, int spare, const juce::String& holder)
    : socketFd(listening), stopFd(stopEvent), spareFd(spare),
      answering([this, holder] { answerCallers(answerPrefix + holder); })
{
}

void UpgradeLock::answerCallers(juce::String answer)
{
    pthread_setname_np(pthread_self(), "upgrade lock");
    for (;;)
    {
        pollfd waiting[] = {{socketFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        if (poll(waiting, 2, -1) < 0 && errno != EINTR)
            return;
        if (waiting[1].revents != 0)
            return;
        int caller = accept4(socketFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        auto error = errno;
        // Out of descriptors, the spare one is given up for the caller, so that it is still told.
        if (caller < 0 && error == EMFILE && spareFd >= 0)
        {
            close(spareFd);
            spareFd = -1;
            caller = accept4(socketFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            error = errno;
        }
        if (caller >= 0)
        {
            // Another user's caller may never read: the answer is small enough for the socket's
            // buffer, and never waited on.
            [[maybe_unused]] const auto sent =
                send(caller, answer.toRawUTF8(), answer.getNumBytesAsUTF8(), MSG_NOSIGNAL | MSG_DONTWAIT);
            close(caller);
        }
        if (spareFd < 0)
            spareFd = fcntl(stopFd, F_DUPFD_CLOEXEC, 0);
        // A caller that could not be taken stays queued, and poll would return at once: pause,
        // unless told to stop.
        if (caller < 0 && error != EAGAIN && error != EINTR && error != ECONNABORTED)
            poll(&waiting[1], 1, acceptPauseMs);
    }
}

UpgradeLock::~UpgradeLock()
{
    const eventfd_t stop = 1;
    [[maybe_unused]] const auto signalled = write(stopFd, &stop, sizeof stop);
    answering.join();
    close(socketFd);
    close(stopFd);
    if (spareFd >= 0)
        close(spareFd);
}
} // namespace vorla
