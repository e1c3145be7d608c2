/*
 * Performs blocking GET requests with a new libcurl easy handle for each call, collecting the body
 * and headers into the response through callbacks. A process-wide atomic flag makes get return an
 * abandoned response at once, and the progress callback checks the same flag so that a transfer
 * under way is aborted. Transfer errors clear the body and set an error text, and the status code
 * is read only after success.
 */
#include "platform/services/HTTPClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <mutex>

namespace platform {

namespace {

constexpr long kMaximumRedirects = 5;
constexpr const char* kAbandoned = "The request was abandoned.";

std::atomic<bool>& abandoning() {
    static std::atomic<bool> abandon{false};
    return abandon;
}

// libcurl calls it about once a second while a transfer waits, more often while data flows.
int abandonOnStop(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A nonzero return makes libcurl stop the transfer with CURLE_ABORTED_BY_CALLBACK, which get
    // turns into an abandoned response.
    return abandoning() ? 1 : 0;
}

HTTPResponse abandonedResponse() {
    HTTPResponse response;
    response.error = kAbandoned;
    response.abandoned = true;
    return response;
}

struct EasyCleanup {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

void initializeOnce() {
    static std::once_flag once;
    // libcurl's global setup runs once per process, before the first handle, even when several
    // threads call get at the same time.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Removes spaces, tabs, CR and LF at both ends; text made only of these gives "".
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::size_t collectBody(char* bytes, std::size_t size, std::size_t count, void* response) {
    auto& body = static_cast<HTTPResponse*>(response)->body;
    const std::size_t length = size * count;
    // Returning a count other than the one passed makes libcurl fail with CURLE_WRITE_ERROR, which
    // get reports as too large; a body of exactly the limit is still accepted.
    if (body.size() + length > HTTPClient::kMaximumBodyBytes) {
        return 0;
    }
    body.append(bytes, length);
    return length;
}

// A new status line starts the headers of the next response of a redirect.
std::size_t collectHeader(char* bytes, std::size_t size, std::size_t count, void* response) {
    auto& headers = static_cast<HTTPResponse*>(response)->headers;
    const std::size_t length = size * count;
    const std::string line(bytes, length);
    // Clearing at each status line keeps only the headers of the last response after redirects.
    if (line.rfind("HTTP/", 0) == 0) {
        headers.clear();
        return length;
    }
    const auto colon = line.find(':');
    // Names are lowercased so lookups ignore case; a repeated header keeps its last value, and
    // lines without a colon, such as the blank line that ends the headers, are skipped.
    if (colon != std::string::npos) {
        std::string name = trimmed(line.substr(0, colon));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        headers[name] = trimmed(line.substr(colon + 1));
    }
    return length;
}

}  // namespace

HTTPResponse HTTPClient::get(const std::string& url, double timeoutSeconds) {
    // Checked before any setup, so requests made after abandonRequests return at once.
    if (abandoning()) {
        return abandonedResponse();
    }
    initializeOnce();
    HTTPResponse response;
    const std::unique_ptr<CURL, EasyCleanup> curl(curl_easy_init());
    if (!curl) {
        response.error = "The request could not be made.";
        return response;
    }
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    // Limiting both the first request and redirects to http and https keeps other schemes from
    // being fetched.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaximumRedirects);
    // Seconds become milliseconds, truncated: 30 gives 30000 and 2.5 gives 2500.
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds * 1000));
    // Stops libcurl from using signals for its timeouts, which matters when requests run on
    // several threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // An empty string lets libcurl offer every encoding it supports and decode the body.
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "Kelvaro");
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &collectBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &response);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &collectHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &response);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &abandonOnStop);
    // libcurl calls the progress callback only while NOPROGRESS is off.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    const CURLcode result = curl_easy_perform(handle);
    if (result == CURLE_ABORTED_BY_CALLBACK) {
        return abandonedResponse();
    }
    if (result != CURLE_OK) {
        response.error =
            result == CURLE_WRITE_ERROR ? "The response is too large." : curl_easy_strerror(result);
        response.body.clear();
        return response;
    }
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.statusCode);
    return response;
}

void HTTPClient::abandonRequests() {
    abandoning() = true;
}

void HTTPClient::resumeRequests() {
    abandoning() = false;
}

}  // namespace platform
