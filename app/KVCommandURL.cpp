/*
 * Splits an address into the scheme, host, path and query that the URL commands read, and replaces
 * percent escapes. parse peels the address from the end inward: first the fragment, then the
 * query, then the scheme, then the "//" authority, and whatever is left becomes the path.
 */
#include "app/KVCommandURL.h"

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The host of an authority "user@host:port".
std::string hostOfAuthority(const std::string& authority) {
    const auto at = authority.rfind('@');
    std::string host = at == std::string::npos ? authority : authority.substr(at + 1);
    // A colon counts as the port's only when no "]" follows it, so "[::1]:80" loses ":80" but
    // "[::1]" keeps its colons.
    const auto colon = host.rfind(':');
    if (colon != std::string::npos && host.find(']', colon) == std::string::npos) {
        host.erase(colon);
    }
    return host;
}

}  // namespace

std::string KVCommandURL::percentDecoded(const std::string& text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs two more characters. In "a%2Fb" the "%" at index 1 passes 1 + 2 < 5, so
        // "%2F" becomes "/". A trailing "%4" or a "%zz" is copied as written.
        const int high = text[i] == '%' && i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
        if (low >= 0) {
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

KVCommandURL KVCommandURL::parse(const std::string& url) {
    KVCommandURL parts;
    std::string rest = url.substr(0, url.find('#'));
    const auto question = rest.find('?');
    if (question != std::string::npos) {
        parts.query_ = rest.substr(question + 1);
        rest.erase(question);
    }
    const auto colon = rest.find(':');
    // A colon ends the scheme only when it comes before any "/". "kv:open" gives scheme "kv" and
    // path "open", while "/a:b" stays whole as the path.
    if (colon != std::string::npos && rest.find('/') > colon) {
        parts.scheme_ = rest.substr(0, colon);
        rest.erase(0, colon + 1);
    }
    if (rest.rfind("//", 0) == 0) {
        const auto slash = rest.find('/', 2);
        parts.host_ =
            percentDecoded(hostOfAuthority(rest.substr(2, slash == std::string::npos ? slash : slash - 2)));
        rest = slash == std::string::npos ? "" : rest.substr(slash);
    }
    parts.path_ = rest;
    return parts;
}
