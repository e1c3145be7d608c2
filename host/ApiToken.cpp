/*
 * Makes tokens from random_device words. Checks compare the whole length without stopping early at
 * the first differing character.
 */
#include "host/ApiToken.h"

#include <cstdint>
#include <random>

ApiToken ApiToken::random() {
    static constexpr char digits[] = "0123456789abcdef";
    static_assert(byteCount % 4 == 0);
    std::random_device device("/dev/urandom");
    std::string text;
    text.reserve(2 * byteCount);
    for (std::size_t word = 0; word < byteCount / 4; ++word) {
        std::uint32_t bits = device();
        // Each 32-bit word yields four bytes, lowest byte first, at two hex digits each. So 32
        // bytes give 64 characters.
        for (int byte = 0; byte < 4; ++byte, bits >>= 8) {
            text.push_back(digits[(bits >> 4) & 0xf]);
            text.push_back(digits[bits & 0xf]);
        }
    }
    return ApiToken(std::move(text));
}

ApiToken::ApiToken(std::string text) : text_(std::move(text)) {}

bool ApiToken::matches(std::string_view candidate) const {
    // A length mismatch or an empty token rejects at once, before any character is compared.
    if (candidate.size() != text_.size() || text_.empty()) {
        return false;
    }
    unsigned char difference = 0;
    // OR-ing every XOR leaves difference at 0 only if every character matched.
    for (std::size_t index = 0; index < text_.size(); ++index) {
        difference |= static_cast<unsigned char>(text_[index] ^ candidate[index]);
    }
    return difference == 0;
}
