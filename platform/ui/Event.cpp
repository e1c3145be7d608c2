#include "platform/ui/Event.h"

#include <stdexcept>

namespace platform {

namespace {

template <typename T>
void read(const nlohmann::json& json, const char* key, std::optional<T>& field) {
    auto found = json.find(key);
    if (found == json.end() || found->is_null()) {
        return;
    }
    try {
        field = found->get<T>();
    } catch (const nlohmann::json::exception&) {
        throw std::invalid_argument(std::string("event field \"") + key + "\" has the wrong kind of value");
    }
}

template <typename T>
void write(nlohmann::json& json, const char* key, const std::optional<T>& field) {
    if (field) {
        json[key] = *field;
    }
}

}  // namespace

Event Event::fromJson(const nlohmann::json& json) {
    if (!json.is_object() || !json.contains("type") || !json["type"].is_string()) {
        throw std::invalid_argument("an event is an object with a \"type\" text");
    }
    Event event;
    event.type = json["type"].get<std::string>();
    read(json, "id", event.id);
    read(json, "x", event.x);
    read(json, "y", event.y);
    read(json, "text", event.text);
    read(json, "index", event.index);
    read(json, "section", event.section);
    read(json, "row", event.row);
    read(json, "toSection", event.toSection);
    read(json, "toRow", event.toRow);
    read(json, "component", event.component);
    read(json, "on", event.on);
    read(json, "value", event.value);
    read(json, "date", event.date);
    read(json, "direction", event.direction);
    std::optional<bool> commit;
    read(json, "commit", commit);
    event.commit = commit.value_or(false);
    return event;
}

nlohmann::json Event::toJson() const {
    nlohmann::json json = {{"type", type}};
    write(json, "id", id);
    write(json, "x", x);
    write(json, "y", y);
    write(json, "text", text);
    write(json, "index", index);
    write(json, "section", section);
    write(json, "row", row);
    write(json, "toSection", toSection);
    write(json, "toRow", toRow);
    write(json, "component", component);
    write(json, "on", on);
    write(json, "value", value);
    write(json, "date", date);
    write(json, "direction", direction);
    if (commit) {
        json["commit"] = true;
    }
    return json;
}

}  // namespace platform
