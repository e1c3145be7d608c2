#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/foundation/Value.h"

// A picture file the page hands to the image picker: {"name": "photo.jpg", "data": "<base64>"}.
// Only PNG and JPEG files are taken, recognised by their first bytes whatever the name says.
class PickedPicture {
public:
    static constexpr std::size_t maximumLength = 20 << 20;

    // Throws EventRejected when the name or the data is missing, the data is no base64, longer than
    // maximumLength, or no PNG or JPEG file.
    static PickedPicture fromJson(const nlohmann::json& body);

    // The last part of a path the browser sent, without characters a file name should not hold;
    // "picture" when nothing is left.
    static std::string plainName(const std::string& name);
    static bool isPicture(const platform::Data& bytes);

    const std::string& name() const { return name_; }
    const platform::Data& bytes() const { return bytes_; }

private:
    PickedPicture(std::string name, platform::Data bytes)
        : name_(std::move(name)), bytes_(std::move(bytes)) {}

    std::string name_;
    platform::Data bytes_;
};
