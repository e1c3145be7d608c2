/*
 * Reads the picker's JSON and checks each part in a fixed order. The name is cut down to a plain
 * file name, and the data's size is estimated before the base64 is decoded and measured exactly
 * after. The decoded bytes are accepted only when they begin with a PNG or JPEG signature.
 */
#include "host/PickedPicture.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <nlohmann/json.hpp>

#include "host/EventRejected.h"
#include "platform/components/ImagePickerView.h"
#include "platform/foundation/Base64.h"

namespace {

constexpr std::size_t maximumNameLength = 100;
constexpr std::array<std::uint8_t, 8> pngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::array<std::uint8_t, 3> jpegSignature = {0xFF, 0xD8, 0xFF};

template <std::size_t length>
bool startsWith(const platform::Data& bytes, const std::array<std::uint8_t, length>& signature) {
    // The length is checked first so std::equal never reads past the end of a shorter file.
    return bytes.size() >= length && std::equal(signature.begin(), signature.end(), bytes.begin());
}

bool isPlainCharacter(unsigned char character) {
    // Bytes of 0x80 and above are kept so that UTF-8 characters in names survive; the cast to
    // unsigned char keeps isalnum away from negative values.
    return character >= 0x80 || std::isalnum(character) || character == '.' || character == '-' ||
           character == '_' || character == ' ';
}

const std::string& stringMember(const nlohmann::json& body, const char* name) {
    const auto found = body.find(name);
    if (found == body.end() || !found->is_string()) {
        throw EventRejected(std::string("\"") + name + "\" must be a string");
    }
    // The result refers into body, so it is valid only while body lives.
    return found->get_ref<const std::string&>();
}

}  // namespace

PickedPicture PickedPicture::fromJson(const nlohmann::json& body) {
    std::string name = plainName(stringMember(body, "name"));
    const std::string& text = stringMember(body, "data");
    // Each 4 base64 characters decode to at most 3 bytes, so an oversized upload is refused before
    // any decoding. With 20,971,520 as the limit, a text of 27,962,040 characters estimates
    // 20,971,530 bytes, which is above 20,971,522 and refused.
    if (text.size() / 4 * 3 > maximumLength + 2) {
        throw EventRejected(platform::ImagePickerView::largePictureReason());
    }
    auto bytes = platform::Base64::decode(text);
    if (!bytes) {
        throw EventRejected("\"data\" must be base64");
    }
    // This exact check after decoding catches what the estimate let through.
    if (bytes->size() > maximumLength) {
        throw EventRejected(platform::ImagePickerView::largePictureReason());
    }
    if (!isPicture(*bytes)) {
        throw EventRejected(platform::ImagePickerView::noPictureReason());
    }
    return PickedPicture(std::move(name), std::move(*bytes));
}

std::string PickedPicture::plainName(const std::string& name) {
    const auto separator = name.find_last_of("/\\");
    // Only the part after the last "/" or "\" is kept, so "C:\pics\a.jpg" becomes "a.jpg".
    std::string plain = separator == std::string::npos ? name : name.substr(separator + 1);
    std::erase_if(plain,
                  [](char character) { return !isPlainCharacter(static_cast<unsigned char>(character)); });
    // Leading dots and spaces are dropped, so "..a" becomes "a" and "..." becomes empty, which
    // later gives "picture".
    const auto first = plain.find_first_not_of(". ");
    plain = first == std::string::npos ? std::string() : plain.substr(first);
    if (plain.size() > maximumNameLength) {
        // The last 100 bytes are kept so the extension survives. UTF-8 continuation bytes
        // (10xxxxxx) are then dropped from the front so the name does not start inside a cut
        // character.
        plain.erase(0, plain.size() - maximumNameLength);
        while (!plain.empty() && (static_cast<unsigned char>(plain.front()) & 0xC0) == 0x80) {
            plain.erase(0, 1);
        }
    }
    return plain.empty() ? "picture" : plain;
}

bool PickedPicture::isPicture(const platform::Data& bytes) {
    return startsWith(bytes, pngSignature) || startsWith(bytes, jpegSignature);
}
