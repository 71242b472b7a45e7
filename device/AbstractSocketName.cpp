/*
 * Builds abstract-namespace socket addresses and turns user ids into names for messages.
 */
#include "device/AbstractSocketName.h"

#include <array>
#include <cstddef>
#include <cstring>

#include <pwd.h>

namespace AbstractSocketName
{
Address addressOf(const juce::String& name)
{
    Address a;
    a.address.sun_family = AF_UNIX;
    // sun_path starts zeroed, so its first byte is the abstract marker; the name is cut to fit
    // after it, and the length counts no terminator.
    const auto bytes = std::min(name.getNumBytesAsUTF8(), sizeof a.address.sun_path - 1);
    std::memcpy(a.address.sun_path + 1, name.toRawUTF8(), bytes);
    a.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + bytes);
    return a;
}

juce::String userName(uid_t uid)
{
    passwd entry{};
    passwd* found = nullptr;
    std::array<char, 1024> buffer{};
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return juce::String::fromUTF8(found->pw_name);
    return "number " + juce::String(static_cast<juce::int64>(uid));
}
} // namespace AbstractSocketName
