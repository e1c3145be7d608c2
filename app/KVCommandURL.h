#pragma once

#include <optional>
#include <string>

// The parts of an address that the URL commands read: "scheme://host/path?query#fragment".
class KVCommandURL {
public:
    static KVCommandURL parse(const std::string& url);
    // Percent escapes replaced by their bytes; a "%" not followed by two hex digits stays.
    static std::string percentDecoded(const std::string& text);

    const std::string& scheme() const { return scheme_; }
    // Without user information and port, its percent escapes decoded.
    const std::string& host() const { return host_; }
    const std::string& path() const { return path_; }
    // The text after "?" as written; nullopt when the address has no "?".
    const std::optional<std::string>& query() const { return query_; }

private:
    std::string scheme_;
    std::string host_;
    std::string path_;
    std::optional<std::string> query_;
};
