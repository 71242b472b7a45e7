#include "vorla/firmware/UpgradeLock.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <pwd.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vorla
{
namespace
{
// What a holder's answer begins with, so that a caller can tell this program from whatever else
// has taken the name.
constexpr char answerPrefix[] = "Dravin Quib Tesk upgrade lock: ";
// How long a refused caller waits for the holder's answer (it comes at once from this program),
// and for a name that is bound but not listened on yet (a holder in the middle of taking it).
constexpr int answerWaitMs = 500;
constexpr juce::uint32 listenWaitMs = 200;
constexpr int answerLimit = 160;

juce::String& nameForTesting()
{
    static juce::String name;
    return name;
}

struct Address
{
    sockaddr_un address{};
    socklen_t length = 0;
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address); }
};

// The abstract name: a leading zero byte, then the name, not terminated.
Address addressOf(const juce::String& name)
{
    Address a;
    a.address.sun_family = AF_UNIX;
    const auto bytes = std::min(name.getNumBytesAsUTF8(), sizeof a.address.sun_path - 1);
    std::memcpy(a.address.sun_path + 1, name.toRawUTF8(), bytes);
    a.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + bytes);
    return a;
}

juce::String userName(uid_t uid)
{
    passwd entry{};
    passwd* found = nullptr;
    char buffer[1024];
    if (getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
        return juce::String::fromUTF8(found->pw_name);
    return "number " + juce::String(static_cast<juce::int64>(uid));
}

// Text that another user's process sent, shown only as one short line of printable characters.
juce::String printable(const juce::String& text)
{
    juce::String shown;
    for (auto c : text)
        if (c >= 0x20 && c != 0x7f && shown.length() < answerLimit)
            shown += juce::String::charToString(c);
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

Holder askHolder(const Address& address)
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
    const auto giveUp = juce::Time::getMillisecondCounter() + listenWaitMs;
    for (;;)
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
        {
            refusal = cannotMake(errno, name);
            return nullptr;
        }
        if (bind(fd, address.get(), address.length) == 0)
        {
            const int stop = listen(fd, 16) == 0 ? eventfd(0, EFD_CLOEXEC) : -1;
            if (stop >= 0)
                return std::unique_ptr<UpgradeLock>(new UpgradeLock(fd, stop, holder));
            refusal = cannotMake(errno, name);
            close(fd);
            return nullptr;
        }
        const auto error = errno;
        close(fd);
        if (error != EADDRINUSE)
        {
            refusal = cannotMake(error, name);
            return nullptr;
        }
        // Bound but not listening: a holder between the two, or one that has just let go.
        const auto running = askHolder(address);
        if (running.error == ECONNREFUSED && juce::Time::getMillisecondCounter() < giveUp)
        {
            juce::Thread::sleep(5);
            continue;
        }
        refusal = refusalFor(running, name);
        return nullptr;
    }
}

UpgradeLock::UpgradeLock(int listening, int stopEvent, const juce::String& holder)
    : socketFd(listening), stopFd(stopEvent),
      answering([this, holder] { answerCallers(answerPrefix + holder); })
{
}

void UpgradeLock::answerCallers(juce::String answer)
{
    for (;;)
    {
        pollfd waiting[] = {{socketFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        if (poll(waiting, 2, -1) < 0 && errno != EINTR)
            return;
        if (waiting[1].revents != 0)
            return;
        // Another user's caller may never read: the answer is small enough for the socket's buffer,
        // and never waited on.
        if (const int caller = accept4(socketFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK); caller >= 0)
        {
            [[maybe_unused]] const auto sent =
                send(caller, answer.toRawUTF8(), answer.getNumBytesAsUTF8(), MSG_NOSIGNAL | MSG_DONTWAIT);
            close(caller);
        }
    }
}

UpgradeLock::~UpgradeLock()
{
    const eventfd_t stop = 1;
    [[maybe_unused]] const auto signalled = write(stopFd, &stop, sizeof stop);
    answering.join();
    close(socketFd);
    close(stopFd);
}
} // namespace vorla
