#include "vorla/core/WebRequest.h"

namespace vorla
{
namespace
{
constexpr int chunkBytes = 16384;

juce::String schemeOf(const juce::String& address)
{
    return address.upToFirstOccurrenceOf("://", false, false).toLowerCase();
}

bool isWebScheme(const juce::String& scheme)
{
    return scheme == "http" || scheme == "https";
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A location that names its own scheme ("name:" before any "/", "?" or "#").
bool hasScheme(const juce::String& location)
{
    const auto colon = location.indexOfChar(':');
    return colon > 0 && !location.substring(0, colon).containsAnyOf("/?#");
}

// Scheme, host and port of an absolute address: everything before the path.
juce::String originOf(const juce::String& address)
{
    const auto hostStart = address.indexOf("://") + 3;
    const auto pathStart = address.indexOfChar(hostStart, '/');
    return pathStart < 0 ? address : address.substring(0, pathStart);
}
} // namespace

WebRequest::WebRequest(const juce::URL& urlToGet, int timeLimit) : url(urlToGet), timeLimitMs(timeLimit) {}

WebRequest::~WebRequest() = default;

bool WebRequest::open()
{
    if (!isWebScheme(schemeOf(url.toString(false))))
        return false;

    auto address = url;
    for (int redirects = 0;; ++redirects)
    {
        if (!connect(address))
            return false;

        const auto location = stream->getResponseHeaders()["Location"];
        if (!isRedirect(statusCode) || location.isEmpty())
            return true;
        if (redirects == maxRedirects)
            return false;

        address = redirectTarget(address, location);
        if (address.isEmpty())
            return false;
    }
}

bool WebRequest::connect(const juce::URL& address)
{
    auto next = std::make_unique<juce::WebInputStream>(address, false);
    next->withConnectionTimeout(timeLimitMs).withNumRedirectsToFollow(0);
    {
        const juce::ScopedLock lock(streamLock);
        if (cancelled)
            return false;
        stream = std::move(next);
    }

    if (!stream->connect(nullptr) || stream->isError())
        return false;

    statusCode = stream->getStatusCode();
    contentLength = stream->getTotalLength();
    return true;
}

bool WebRequest::readBody(juce::OutputStream& out, juce::int64 maxBytes)
{
    if (stream == nullptr || contentLength > maxBytes)
        return false;

    juce::HeapBlock<char> buffer(chunkBytes);
    juce::int64 total = 0;
    for (;;)
    {
        const auto got = stream->read(buffer, chunkBytes);
        if (got <= 0)
            break;
        total += got;
        if (total > maxBytes || !out.write(buffer, static_cast<size_t>(got)))
            return false;
    }
    return !cancelled && !stream->isError() && stream->isExhausted();
}

void WebRequest::cancel()
{
    cancelled = true;
    const juce::ScopedLock lock(streamLock);
    if (stream != nullptr)
        stream->cancel();
}

juce::URL WebRequest::redirectTarget(const juce::URL& from, const juce::String& location)
{
    const auto fromAddress = from.toString(false).upToFirstOccurrenceOf("?", false, false);
    const auto fromScheme = schemeOf(fromAddress);
    const auto target = location.trim();

    juce::String resolved;
    if (hasScheme(target))
        resolved = target;
    else if (target.startsWith("//"))
        resolved = fromScheme + ":" + target;
    else if (target.startsWith("/"))
        resolved = originOf(fromAddress) + target;
    else
    {
        const auto origin = originOf(fromAddress);
        const auto path = fromAddress.substring(origin.length());
        resolved = origin + (path.isEmpty() ? "/" : path.upToLastOccurrenceOf("/", true, false)) + target;
    }

    const auto scheme = schemeOf(resolved);
    if (!isWebScheme(scheme) || (fromScheme == "https" && scheme != "https"))
        return {};
    return juce::URL::createWithoutParsing(resolved);
}
} // namespace vorla
