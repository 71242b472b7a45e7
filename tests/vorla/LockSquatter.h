#pragma once

#include "vorla/firmware/UpgradeLock.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A socket of something else bound under the lock's name: listening or not, answering or not.
class LockSquatter
{
public:
    explicit LockSquatter(bool listens)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const auto name = vorla::UpgradeLock::lockName();
        std::memcpy(address.sun_path + 1, name.toRawUTF8(), name.getNumBytesAsUTF8());
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.getNumBytesAsUTF8());
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        bound = fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                (!listens || listen(fd, 4) == 0);
    }
    ~LockSquatter() { close(fd); }

    // Takes the first caller and says `text` to it.
    void answerOnce(const char* text) const
    {
        const int caller = accept(fd, nullptr, nullptr);
        ASSERT_GE(caller, 0);
        EXPECT_GT(send(caller, text, std::strlen(text), MSG_NOSIGNAL), 0);
        close(caller);
    }

    int fd = -1;
    bool bound = false;
};
