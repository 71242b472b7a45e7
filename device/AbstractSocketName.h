#pragma once

#include <juce_core/juce_core.h>

#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>

// Unix sockets bound in Linux's abstract namespace: no file another user can plant, and the
// kernel lets go of the name when its holder ends.
namespace AbstractSocketName
{
struct Address
{
    sockaddr_un address{};
    socklen_t length = 0;
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address); }
};

// The abstract address of a name: a leading zero byte, then the name, not terminated.
Address addressOf(const juce::String& name);

// The login name of a user id, or "number N" when the system knows none.
juce::String userName(uid_t uid);
} // namespace AbstractSocketName
