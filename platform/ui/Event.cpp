/*
 * Turns events into JSON and back. fromJson requires a text "type", fills each optional field
 * whose key is present and not null, and rejects values of the wrong kind with
 * std::invalid_argument. Integer fields go through wholeNumber, so an integer field holds only an
 * exact whole number. toJson writes only the fields that are set, so an event read back gives the
 * same fields.
 */
#include "platform/ui/Event.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <type_traits>

namespace platform {

namespace {

[[noreturn]] void wrongKind(const char* key) {
    throw std::invalid_argument(std::string("event field \"") + key + "\" has the wrong kind of value");
}

// A whole number that T holds exactly: 58.5, -1 for an unsigned field and 1e300 are refused.
template <typename T>
T wholeNumber(const nlohmann::json& value, const char* key) {
    // The range checks below compare against 64-bit limits, so each integer field must be exactly
    // that wide.
    static_assert(sizeof(T) == sizeof(std::int64_t));
    if (value.is_number_unsigned()) {
        // A value the parser stored as unsigned is a signed field's problem only above its
        // maximum; an unsigned field takes any such value.
        const auto number = value.get<std::uint64_t>();
        if constexpr (std::is_signed_v<T>) {
            if (number > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
                wrongKind(key);
            }
        }
        return static_cast<T>(number);
    }
    // Floats such as 58.5 or 1e300 and non-numbers fail here, because the parser keeps them as
    // floating point or other kinds.
    if (!value.is_number_integer()) {
        wrongKind(key);
    }
    const auto number = value.get<std::int64_t>();
    if constexpr (std::is_unsigned_v<T>) {
        if (number < 0) {
            wrongKind(key);
        }
    }
    return static_cast<T>(number);
}

template <typename T>
void read(const nlohmann::json& json, const char* key, std::optional<T>& field) {
    auto found = json.find(key);
    // A missing key and an explicit null both leave the field unset, and neither is an error.
    if (found == json.end() || found->is_null()) {
        return;
    }
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        field = wholeNumber<T>(*found, key);
    } else {
        // Strings, doubles and bools use the library's own conversion; its type error becomes the
        // same invalid_argument that integer fields throw.
        try {
            field = found->get<T>();
        } catch (const nlohmann::json::exception&) {
            wrongKind(key);
        }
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
    // contains is checked before json["type"] because the const operator[] of this library must
    // not be used with a missing key.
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
    read(json, "afterAnimation", event.afterAnimation);
    read(json, "keystroke", event.keystroke);
    read(json, "typist", event.typist);
    std::optional<bool> commit;
    read(json, "commit", commit);
    // A missing or null commit reads as false; toJson writes the key only when it is true, so
    // false and absent round-trip alike.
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
    write(json, "afterAnimation", afterAnimation);
    write(json, "keystroke", keystroke);
    write(json, "typist", typist);
    if (commit) {
        json["commit"] = true;
    }
    return json;
}

}  // namespace platform
