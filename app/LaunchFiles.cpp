/*
 * Turns a launch's command line into the file the program opens, or into a sentence telling why it
 * opens none. ofThisProcess reads the arguments and working folder. toMessage and fromMessage
 * frame them with zero bytes for InstanceHandOver. check keeps the non-empty arguments, allows
 * exactly one, resolves it to an absolute path and tests the ".tesk" ending. It then opens the
 * file and makes the returned Request own the descriptor; shown turns path bytes into text for
 * every message.
 */
#include "app/LaunchFiles.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LaunchFiles
{
namespace
{
// Bytes go through unsigned char, because std::tolower is defined only for values in that range.
std::string lowerCase(std::string text)
{
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

constexpr std::string_view fileScheme = "file:";

// Gives -1 for anything but a hexadecimal digit, so 'B' gives 11 and 'g' gives -1.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    const auto lower = std::tolower(static_cast<unsigned char>(c));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

std::string hostName()
{
    std::array<char, 256> name{};
    // The buffer is zeroed and one byte shorter for gethostname, so the name stays terminated; on
    // failure the empty result leaves only "localhost" and an empty host accepted.
    return gethostname(name.data(), name.size() - 1) == 0 ? std::string(name.data()) : std::string();
}

// A "file:" address, as RFC 8089 and the desktop's file-URI rules have it: "file:///path",
// "file://localhost/path" or "file://<this computer's name>/path", or "file:/path"; percent
// escapes stand for bytes, and a query or fragment is not part of the path.
Resolved fromFileAddress(const std::string& address)
{
    const auto fail = [&](const juce::String& why) {
        return Resolved{{}, shown(address) + "\n" + why + "; no file was opened."};
    };

    auto rest = address.substr(fileScheme.size());
    // The scheme's five bytes were already matched case-insensitively by resolve; anything from
    // the first "?" or "#" on is dropped.
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.rfind("//", 0) == 0)
    {
        const auto slash = rest.find('/', 2);
        const auto host = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
        if (!host.empty() && lowerCase(host) != "localhost" && lowerCase(host) != lowerCase(hostName()))
            return fail("names a file on another computer (" + shown(host) + ")");
        if (slash == std::string::npos)
            return fail("names no file");
        rest = rest.substr(slash);
    }
    // "file:a.tesk", a relative address, fails here.
    if (rest.empty() || rest[0] != '/')
        return fail("is not the address of a file on this computer");

    std::string path;
    for (size_t i = 0; i < rest.size(); ++i)
    {
        if (rest[i] != '%')
        {
            path += rest[i];
            continue;
        }
        // A "%" needs two bytes after it, so a "%4" at the end fails.
        const auto high = i + 2 < rest.size() ? hexValue(rest[i + 1]) : -1;
        const auto low = i + 2 < rest.size() ? hexValue(rest[i + 2]) : -1;
        if (high < 0 || low < 0)
            return fail("has a \"%\" that is not followed by two hexadecimal digits");
        // Rejected because the path is later passed to open as a zero-ended string.
        if (high == 0 && low == 0)
            return fail("holds a zero byte (%00), which no file name can hold");
        // "%20" gives 2*16+0 = 32, a space; "%C3%A9" gives the two bytes C3 and A9.
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return {path, {}};
}

bool hasMappingExtension(const std::string& path)
{
    const std::string extension = ".tesk";
    const auto slash = path.rfind('/');
    const auto name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the last path component counts, case-insensitively, and it must be longer than ".tesk":
    // "/x/Map.TESK" passes, "/x/.tesk" fails.
    return name.size() > extension.size() &&
           lowerCase(name.substr(name.size() - extension.size())) == extension;
}

juce::String notAMappingFile(const std::string& path)
{
    return shown(path) + "\nis not a mapping file: mapping files end in \".tesk\".";
}
} // namespace

CommandLine ofThisProcess()
{
    CommandLine commandLine;
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Starting after the first zero skips the program's name: "prog\0a\0\0b\0" gives "a", "" and
    // "b".
    size_t start = all.find('\0');
    while (start != std::string::npos && start + 1 < all.size())
    {
        const auto end = all.find('\0', start + 1);
        commandLine.arguments.push_back(all.substr(start + 1, end - start - 1));
        start = end;
    }
    // getcwd fails when the folder was removed, leaving `folder` empty so that resolve refuses
    // relative paths.
    std::array<char, PATH_MAX + 1> folder{};
    if (getcwd(folder.data(), folder.size()) != nullptr)
        commandLine.folder = folder.data();
    return commandLine;
}

std::string toMessage(const CommandLine& commandLine)
{
    // The folder comes first, even when empty: folder "/home/u" and argument "x.tesk" give
    // "/home/u\0x.tesk\0".
    auto message = commandLine.folder + '\0';
    for (const auto& argument : commandLine.arguments)
        message += argument + '\0';
    return message;
}

std::optional<CommandLine> fromMessage(const std::string& message)
{
    // A message that does not end in a zero byte is rejected, so a cut-off message never passes as
    // a shorter command line.
    if (message.empty() || message.back() != '\0')
        return std::nullopt;
    CommandLine commandLine;
    size_t start = message.find('\0');
    commandLine.folder = message.substr(0, start);
    while (start + 1 < message.size())
    {
        const auto end = message.find('\0', start + 1);
        commandLine.arguments.push_back(message.substr(start + 1, end - start - 1));
        start = end;
    }
    return commandLine;
}

Resolved resolve(const std::string& argument, const std::string& folder)
{
    // Matched case-insensitively, so "FILE:/a" is taken as an address too.
    if (lowerCase(argument.substr(0, fileScheme.size())) == fileScheme)
        return fromFileAddress(argument);
    if (!argument.empty() && argument[0] == '/')
        return {argument, {}};
    if (folder.empty())
        return {{},
                shown(argument) + "\nis a relative path, and the folder the program was started in is "
                                  "gone; no file was opened."};
    // A folder that already ends in "/" gets no second one: "/" and "a.tesk" give "/a.tesk".
    return {folder + (folder.back() == '/' ? "" : "/") + argument, {}};
}

Request::Request(Request&& other) noexcept
    : fd(std::exchange(other.fd, -1)), problemText(std::move(other.problemText))
{
}

Request& Request::operator=(Request&& other) noexcept
{
    if (this != &other)
    {
        if (fd >= 0)
            ::close(fd);
        fd = std::exchange(other.fd, -1);
        problemText = std::move(other.problemText);
    }
    return *this;
}

Request::~Request()
{
    if (fd >= 0)
        ::close(fd);
}

juce::File Request::file() const
{
    // The link names the file held open by `fd`, so it is valid only while this Request lives.
    return juce::File("/proc/self/fd/" + juce::String(fd));
}

Request check(const CommandLine& commandLine)
{
    std::vector<std::string> arguments;
    // Empty arguments are ignored; with none left the default Request has neither a file nor a
    // problem.
    for (const auto& argument : commandLine.arguments)
        if (!argument.empty())
            arguments.push_back(argument);
    if (arguments.empty())
        return {};
    if (arguments.size() > 1)
        return Request("Only one mapping file can be opened at a time, and " +
                       juce::String(static_cast<int>(arguments.size())) +
                       " files were given; none of them was opened.");

    const auto resolved = resolve(arguments[0], commandLine.folder);
    if (resolved.problem.isNotEmpty())
        return Request(resolved.problem);
    const auto& path = resolved.path;
    if (!hasMappingExtension(path))
        return Request(notAMappingFile(path));

    // Without blocking on a FIFO, and never taking a terminal; what was opened is what is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return Request(shown(path) + "\ncannot be opened (" + juce::String(std::strerror(errno)) + ").");
    struct stat st
    {
    };
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        // If fstat failed, st stays zeroed and gets the "not a regular file" text; a directory
        // named "x.tesk" gets the mapping-file text.
        return Request(S_ISDIR(st.st_mode)
                           ? notAMappingFile(path)
                           : shown(path) + "\nis not a regular file, so it is not read as a mapping file.");
    }
    return Request(fd);
}

juce::String shown(const std::string& path)
{
    // Valid UTF-8 is shown unchanged; otherwise every byte of 0x80 and above is escaped, even in
    // sequences that would be valid.
    if (juce::CharPointer_UTF8::isValidString(path.data(), static_cast<int>(path.size())))
        return juce::String::fromUTF8(path.data(), static_cast<int>(path.size()));
    juce::String text;
    for (const auto byte : path)
    {
        const auto value = static_cast<unsigned char>(byte);
        // toHexString gives lowercase digits, hence toUpperCase: a lone byte 0xE9 shows as "\xE9".
        text += value < 0x80 ? juce::String::charToString(static_cast<juce::juce_wchar>(value))
                             : "\\x" + juce::String::toHexString(static_cast<int>(value)).toUpperCase();
    }
    return text;
}

juce::String tooLongProblem()
{
    return "The program was started again with a command line too long to take over; no file was opened.";
}
} // namespace LaunchFiles
