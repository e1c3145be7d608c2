#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace platform {

// What applying an event did: accepted or refused with a reason, and the tree afterwards.
struct EventResult {
    bool accepted = false;
    std::string reason;
    nlohmann::json tree;

    nlohmann::json toJson() const {
        nlohmann::json json = {{"accepted", accepted}, {"tree", tree}};
        if (!reason.empty()) {
            json["reason"] = reason;
        }
        return json;
    }
};

}  // namespace platform
