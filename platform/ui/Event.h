#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "platform/ui/ViewRegistry.h"

namespace platform {

// One user action, as the page sends it and tests make it, e.g. {"type":"tap","id":12},
// {"type":"text","id":7,"text":"80"}, {"type":"move","id":3,"section":0,"row":2,"toSection":0,
// "toRow":5}. x and y are a point in the target (tap, long press) or an offset (scroll, pan).
// afterAnimation names an animation the page had drawn out when the person acted: the event
// comes after the program's end of it. keystroke numbers a text event among those of its typist
// (the page that typed it); the tree names each typist's last one taken, so a page knows which of
// its keystrokes a tree already holds whatever other pages type meanwhile.
struct Event {
    std::string type;
    std::optional<ViewId> id;
    std::optional<double> x;
    std::optional<double> y;
    std::optional<std::string> text;
    std::optional<long> index;
    std::optional<long> section;
    std::optional<long> row;
    std::optional<long> toSection;
    std::optional<long> toRow;
    std::optional<long> component;
    std::optional<bool> on;
    std::optional<double> value;
    std::optional<double> date;
    std::optional<std::string> direction;
    std::optional<long> afterAnimation;
    std::optional<long> keystroke;
    std::optional<std::string> typist;
    bool commit = false;

    static Event of(std::string type, std::optional<ViewId> id = std::nullopt) {
        Event event;
        event.type = std::move(type);
        event.id = id;
        return event;
    }
    // Throws std::invalid_argument when the JSON is no event.
    static Event fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
};

}  // namespace platform
