/*
 * Checks a request's body headers in a fixed order and answers the first refusal with its status,
 * or nothing when the body may be read.
 */
#include "host/DeclaredBody.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <system_error>

namespace {

// Rejects empty text and any sign, space or point, so from_chars below only ever sees digits.
bool isPlainDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char character) { return std::isdigit(character); });
}

}  // namespace

// Encoding headers are refused before the length is looked at, so a request carrying both gets 415
// or 411 whatever its length. Without Content-Length, a request passes only if its method carries
// no body.
std::optional<DeclaredBody::Refusal> DeclaredBody::refusal(const httplib::Request& request,
                                                           std::size_t maximumLength) {
    if (request.has_header("Content-Encoding")) {
        return Refusal{415, "a body must be sent as it is, without a Content-Encoding"};
    }
    if (request.has_header("Transfer-Encoding")) {
        return Refusal{411, "a body must be sent whole, with its Content-Length"};
    }
    if (!request.has_header("Content-Length")) {
        if (follows(request)) {
            return Refusal{411, "a body must be sent with its Content-Length"};
        }
        return std::nullopt;
    }
    if (request.get_header_value_count("Content-Length") > 1) {
        return Refusal{400, "the Content-Length must be declared once"};
    }
    const std::string declared = request.get_header_value("Content-Length");
    if (!isPlainDigits(declared)) {
        return Refusal{400, "the Content-Length must be a whole number"};
    }
    // If the digits overflow 64 bits, from_chars reports result_out_of_range and leaves length at
    // 0, so the error is tested too. With a limit of 1000, "1001" gives 413 and "1000" passes.
    std::uint64_t length = 0;
    const auto [end, error] = std::from_chars(declared.data(), declared.data() + declared.size(), length);
    if (error == std::errc::result_out_of_range || length > maximumLength) {
        return Refusal{413, "the body is too large"};
    }
    return std::nullopt;
}

bool DeclaredBody::follows(const httplib::Request& request) {
    const std::string& method = request.method;
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE" || method == "PRI";
}
