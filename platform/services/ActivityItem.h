#pragma once

#include <optional>
#include <string>

#include "platform/graphics/Image.h"

namespace platform {

// One item handed to the share sheet: a text, a picture or an address.
struct ActivityItem {
    enum class Kind { Text, Image, URL };

    Kind kind = Kind::Text;
    // The text, or the address of a URL item.
    std::string text;
    std::optional<Image> image;

    static ActivityItem withText(std::string text) { return {Kind::Text, std::move(text), std::nullopt}; }
    static ActivityItem withImage(Image image) { return {Kind::Image, {}, std::move(image)}; }
    static ActivityItem withURL(std::string address) { return {Kind::URL, std::move(address), std::nullopt}; }
};

}  // namespace platform
