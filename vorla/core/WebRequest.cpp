/*
 * Performs one bounded HTTP GET through libcurl and streams the body into an OutputStream. get()
 * builds a Transfer on its own stack and passes its address to three libcurl callbacks: writeBody
 * copies or refuses body bytes, onHeader tracks whether the final answer is chunked, and
 * onProgress reports progress and aborts on cancel. The options are set in a chain that stops at
 * the first refusal, which becomes a set-up failure. After the perform, the status, content length
 * and HTTP version fill the Answer.
 */
#include "vorla/core/WebRequest.h"

#include <curl/curl.h>

#include <memory>

namespace vorla
{
namespace
{
// Below this speed a transfer counts as making no progress.
constexpr long lowSpeedBytesPerSecond = 100;

// The options used here came with libcurl 7.85.
constexpr unsigned int leastCurlVersion = 0x075500;

// Read on every get() and written by failSetUpForTesting, possibly from another thread, hence
// atomic.
std::atomic<bool> setUpFailsForTesting{false};

// State shared by the callbacks of one perform. It lives on get()'s stack and refers to get()'s
// own arguments, so it is only valid while curl_easy_perform runs inside get().
struct Transfer
{
    juce::OutputStream* body;
    juce::int64 maxBytes;
    bool statusOnly;
    const std::atomic<bool>& cancelled;
    const std::function<void(juce::int64, juce::int64)>& progress;
    juce::int64 written = 0;
    bool stoppedAtBody = false;
    bool chunked = false;
};

// Returning fewer bytes than given makes curl_easy_perform end with CURLE_WRITE_ERROR. With
// statusOnly, the first body chunk sets stoppedAtBody before aborting, and get() counts that as
// received. The limit is checked before writing, so a crossing chunk is never written: with
// maxBytes 1048576 and 1048000 written, a 1000-byte chunk gives 1049000 and aborts.
size_t writeBody(char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const auto bytes = size * count;
    if (transfer.statusOnly)
    {
        transfer.stoppedAtBody = true;
        return 0;
    }
    transfer.written += static_cast<juce::int64>(bytes);
    if (transfer.written > transfer.maxBytes || !transfer.body->write(data, bytes))
        return 0;
    return bytes;
}

// Each answer's headers, a redirect's included: only the last answer's count.
size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const auto bytes = size * count;
    // Trimmed and lowercased, so "HTTP/1.1 302" and "Transfer-Encoding: Chunked" both match; every
    // status line starts a fresh answer with chunked cleared.
    const auto line = juce::String::fromUTF8(data, static_cast<int>(bytes)).trim().toLowerCase();
    if (line.startsWith("http/"))
        transfer.chunked = false;
    else if (line.startsWith("transfer-encoding:") && line.contains("chunked"))
        transfer.chunked = true;
    return bytes;
}

// Calls before any body byte (now 0) are not passed on; total is 0 while the length is unknown. A
// non-zero return makes curl abort, so a cancel takes effect at curl's next progress call.
int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto& transfer = *static_cast<Transfer*>(user);
    if (transfer.progress && now > 0)
        transfer.progress(static_cast<juce::int64>(now), static_cast<juce::int64>(total));
    return transfer.cancelled ? 1 : 0;
}

juce::String setUpFailure(CURLcode code)
{
    const auto* library = curl_version_info(CURLVERSION_NOW);
    return "The download library, libcurl " + juce::String(library->version) + ", could not be set up (" +
           curl_easy_strerror(code) + "). " +
           (library->version_num < leastCurlVersion
                ? "This program needs libcurl 7.85 or later: install a newer libcurl4."
                : "Reinstall libcurl4, or ask the administrator.");
}

// Rounds up to whole seconds, with 1 as the floor: 10000 ms gives 10, 1500 gives 2, and 0 gives 1.
long wholeSecondsAtLeast(int ms)
{
    return std::max(1L, (static_cast<long>(ms) + 999) / 1000);
}

bool initialiseCurl()
{
    // Function-local static: curl_global_init runs once, on the first request, and its outcome is
    // kept, so a failure is not retried.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return initialised;
}

} // namespace

void WebRequest::failSetUpForTesting(bool fail)
{
    setUpFailsForTesting = fail;
}

WebRequest::Answer WebRequest::get(const juce::URL& url, const Options& options, juce::OutputStream* body,
                                   const std::atomic<bool>& cancelled,
                                   const std::function<void(juce::int64, juce::int64)>& progress)
{
    Answer answer;
    if (!initialiseCurl())
    {
        answer.setUpFailure = setUpFailure(CURLE_FAILED_INIT);
        return answer;
    }
    // The unique_ptr cleans up the handle on every return path below.
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (curl == nullptr)
    {
        answer.setUpFailure = setUpFailure(CURLE_FAILED_INIT);
        return answer;
    }

    // curl writes its detailed message here on failure. It is zeroed first so that an empty first
    // byte means curl left no message.
    char curlError[CURL_ERROR_SIZE] = {};
    // A null body forces statusOnly, so writeBody never writes to a null stream.
    Transfer transfer{body, options.maxBytes, options.statusOnly || body == nullptr, cancelled, progress};
    const auto address = url.toString(true);
    auto* handle = curl.get();
    // An older libcurl refuses the options it does not know: the first refusal is kept.
    auto refused = setUpFailsForTesting ? CURLE_UNKNOWN_OPTION : CURLE_OK;
    // Once an option is refused, later calls skip curl_easy_setopt and keep returning false, so
    // `refused` holds the first refusal's code for the message.
    const auto set = [&](CURLoption option, auto value)
    {
        if (refused == CURLE_OK)
            refused = curl_easy_setopt(handle, option, value);
        return refused == CURLE_OK;
    };
    const bool configured =
        set(CURLOPT_URL, address.toRawUTF8()) && set(CURLOPT_PROTOCOLS_STR, options.protocols.toRawUTF8()) &&
        set(CURLOPT_REDIR_PROTOCOLS_STR, options.protocols.toRawUTF8()) && set(CURLOPT_FOLLOWLOCATION, 1L) &&
        set(CURLOPT_MAXREDIRS, static_cast<long>(maxRedirects)) && set(CURLOPT_NOSIGNAL, 1L) &&
        set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectMs)) &&
        set(CURLOPT_TIMEOUT_MS, static_cast<long>(options.deadlineMs)) &&
        set(CURLOPT_LOW_SPEED_LIMIT, lowSpeedBytesPerSecond) &&
        set(CURLOPT_LOW_SPEED_TIME, wholeSecondsAtLeast(options.stallMs)) &&
        set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes)) &&
        set(CURLOPT_WRITEFUNCTION, writeBody) && set(CURLOPT_WRITEDATA, &transfer) &&
        set(CURLOPT_NOPROGRESS, 0L) && set(CURLOPT_XFERINFOFUNCTION, onProgress) &&
        set(CURLOPT_XFERINFODATA, &transfer) && set(CURLOPT_HEADERFUNCTION, onHeader) &&
        set(CURLOPT_HEADERDATA, &transfer) && set(CURLOPT_ERRORBUFFER, curlError);
    if (!configured)
    {
        answer.setUpFailure = setUpFailure(refused);
        return answer;
    }
    // A cancel before sending returns an Answer that is neither received nor failed, with every
    // text empty.
    if (cancelled)
        return answer;

    const auto code = curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t length = -1;
    curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    long version = 0;
    curl_easy_getinfo(handle, CURLINFO_HTTP_VERSION, &version);
    // With statusOnly, writeBody's abort is the expected end; stoppedAtBody tells it apart from a
    // write error caused by maxBytes or the stream.
    answer.received = code == CURLE_OK || (code == CURLE_WRITE_ERROR && transfer.stoppedAtBody);
    answer.status = static_cast<int>(status);
    // Over HTTP/1.1 with neither a Content-Length nor chunking, only the closing connection ended
    // the body, so endMarked stays false.
    answer.endMarked = length >= 0 || transfer.chunked || version >= CURL_HTTP_VERSION_2_0;
    // A cancelled, unreceived request keeps failure empty. A received non-2xx status gets a
    // message worded like curl's own HTTP error.
    if (!answer.received && !cancelled)
        answer.failure = curlError[0] != 0 ? juce::String(curlError) : juce::String(curl_easy_strerror(code));
    else if (answer.received && !answer.succeeded())
        answer.failure = "The requested URL returned error: " + juce::String(answer.status);
    return answer;
}
} // namespace vorla
