/*
 * Converts parsed JSON into platform values by recursing on its type: scalars map directly, arrays
 * become lists of converted elements, and objects go through dictionary, which leaves out null
 * members. A null therefore throws only when it stands alone or sits inside an array.
 */
#include "host/JsonValues.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

platform::Value JsonValues::value(const nlohmann::json& json) {
    switch (json.type()) {
        case nlohmann::json::value_t::boolean:
            return json.get<bool>();
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            // Signed and unsigned JSON integers both become long long, so a whole number never
            // turns into a double.
            return json.get<long long>();
        case nlohmann::json::value_t::number_float:
            return json.get<double>();
        case nlohmann::json::value_t::string:
            return json.get<std::string>();
        case nlohmann::json::value_t::array: {
            platform::List list;
            for (const auto& element : json) {
                list.push_back(value(element));
            }
            return list;
        }
        case nlohmann::json::value_t::object:
            return dictionary(json);
        default:
            throw std::invalid_argument("null has no property-list value");
    }
}

platform::Dictionary JsonValues::dictionary(const nlohmann::json& json) {
    if (!json.is_object()) {
        throw std::invalid_argument("a dictionary must be a JSON object");
    }
    platform::Dictionary dictionary;
    for (const auto& [key, member] : json.items()) {
        // Skipping null members keeps them out of the dictionary entirely, so value is never
        // reached with a null member of an object.
        if (!member.is_null()) {
            dictionary.emplace(key, value(member));
        }
    }
    return dictionary;
}
