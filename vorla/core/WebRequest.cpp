#include "vorla/core/WebRequest.h"

#include <curl/curl.h>

#include <memory>

namespace vorla
{
namespace
{
// Below this speed a transfer counts as making no progress.
constexpr long lowSpeedBytesPerSecond = 100;

struct Transfer
{
    juce::OutputStream* body;
    juce::int64 maxBytes;
    bool statusOnly;
    const std::atomic<bool>& cancelled;
    juce::int64 written = 0;
    bool stoppedAtBody = false;
};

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

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer*>(user)->cancelled ? 1 : 0;
}

long wholeSecondsAtLeast(int ms)
{
    return std::max(1L, (static_cast<long>(ms) + 999) / 1000);
}

bool initialiseCurl()
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return initialised;
}

template <typename Value> bool set(CURL* curl, CURLoption option, Value value)
{
    return curl_easy_setopt(curl, option, value) == CURLE_OK;
}
} // namespace

WebRequest::Answer WebRequest::get(const juce::URL& url, const Options& options, juce::OutputStream* body,
                                   const std::atomic<bool>& cancelled)
{
    if (!initialiseCurl())
        return {};
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (curl == nullptr)
        return {};

    Transfer transfer{body, options.maxBytes, options.statusOnly || body == nullptr, cancelled};
    const auto address = url.toString(true);
    auto* handle = curl.get();
    const bool configured =
        set(handle, CURLOPT_URL, address.toRawUTF8()) &&
        set(handle, CURLOPT_PROTOCOLS_STR, options.protocols.toRawUTF8()) &&
        set(handle, CURLOPT_REDIR_PROTOCOLS_STR, options.protocols.toRawUTF8()) &&
        set(handle, CURLOPT_FOLLOWLOCATION, 1L) &&
        set(handle, CURLOPT_MAXREDIRS, static_cast<long>(maxRedirects)) &&
        set(handle, CURLOPT_NOSIGNAL, 1L) &&
        set(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectMs)) &&
        set(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(options.deadlineMs)) &&
        set(handle, CURLOPT_LOW_SPEED_LIMIT, lowSpeedBytesPerSecond) &&
        set(handle, CURLOPT_LOW_SPEED_TIME, wholeSecondsAtLeast(options.stallMs)) &&
        set(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes)) &&
        set(handle, CURLOPT_WRITEFUNCTION, writeBody) && set(handle, CURLOPT_WRITEDATA, &transfer) &&
        set(handle, CURLOPT_NOPROGRESS, 0L) && set(handle, CURLOPT_XFERINFOFUNCTION, onProgress) &&
        set(handle, CURLOPT_XFERINFODATA, &transfer);
    if (!configured || cancelled)
        return {};

    const auto code = curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    const bool received = code == CURLE_OK || (code == CURLE_WRITE_ERROR && transfer.stoppedAtBody);
    return {received, static_cast<int>(status)};
}
} // namespace vorla
