/*
 * Reads an outside file into memory behind a status. stat() turns a path that is not a regular
 * file away before it is opened, and fstat() on the open descriptor checks again. The body is read
 * into a buffer of the file's size plus one byte, which doubles as needed up to the limit plus
 * one. describe() gives the words for a status, and isRegular() asks read()'s first question on
 * its own.
 */
#include "device/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile
{
Contents read(const juce::File& file, juce::int64 limit)
{
    Contents contents;
    // A device is not even opened where that can be told beforehand: opening some has effects.
    struct stat info
    {
    };
    if (::stat(file.getFullPathName().toRawUTF8(), &info) == 0 && !S_ISREG(info.st_mode))
    {
        contents.status = Status::notRegular;
        return contents;
    }

    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
    {
        contents.error = errno;
        // A missing file or a missing path component counts as missing; every other failure to
        // open is unreadable, with errno kept for the message.
        contents.status = errno == ENOENT || errno == ENOTDIR ? Status::missing : Status::unreadable;
        return contents;
    }

    if (::fstat(fd, &info) != 0)
    {
        contents.error = errno;
        contents.status = Status::unreadable;
    }
    else if (!S_ISREG(info.st_mode))
        contents.status = Status::notRegular;
    else if (info.st_size > limit)
        contents.status = Status::tooLarge;
    else
    {
        contents.status = Status::ok;
        // One byte past the limit is enough to catch a file that grew after stat(). With a limit
        // of 1000 and a stat size of 400, the 401-byte buffer grows to 802 and then to 1001, and
        // filling it marks the file too large.
        const auto wanted = static_cast<size_t>(limit) + 1;
        contents.bytes.setSize(static_cast<size_t>(info.st_size) + 1);
        size_t total = 0;
        while (total < wanted)
        {
            if (total == contents.bytes.getSize())
                contents.bytes.setSize(std::min(wanted, total * 2));
            const auto got = ::read(fd, static_cast<char*>(contents.bytes.getData()) + total,
                                    contents.bytes.getSize() - total);
            // An interrupted read is retried at the same offset.
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
            {
                contents.error = errno;
                contents.status = Status::unreadable;
                break;
            }
            if (got == 0)
                break;
            total += static_cast<size_t>(got);
        }
        contents.bytes.setSize(total);
        if (contents.status == Status::ok && total > static_cast<size_t>(limit))
            contents.status = Status::tooLarge;
    }
    ::close(fd);
    // The bytes of a failed or oversized read are dropped, so a caller never gets part of a file.
    if (!contents.ok())
        contents.bytes.reset();
    return contents;
}

bool isRegular(const juce::File& file)
{
    struct stat info
    {
    };
    return ::stat(file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG(info.st_mode);
}

juce::String describe(Status status)
{
    switch (status)
    {
    case Status::ok:
        return {};
    case Status::missing:
        return "no such file";
    case Status::notRegular:
        return "not a regular file";
    case Status::tooLarge:
        return "too large";
    case Status::unreadable:
        // Unreadable shares the fallback words with any value outside the enumeration.
        break;
    }
    return "cannot be read";
}
} // namespace RegularFile
