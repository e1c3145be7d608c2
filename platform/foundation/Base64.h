#pragma once

#include <optional>
#include <string>

#include "Value.h"

namespace platform {

class Base64 {
public:
    static std::string encode(const Data& data);
    // Ignores line breaks and white space; nullopt on any other invalid character.
    [[nodiscard]] static std::optional<Data> decode(const std::string& text);

    // The URL-safe alphabet ("-" and "_"), padding optional.
    static std::string encodeURLSafe(const Data& data, bool padding);
    [[nodiscard]] static std::optional<Data> decodeURLSafe(const std::string& text);
};

}  // namespace platform
