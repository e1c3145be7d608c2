/*
 * Checks the members of a change sent from the developer panel and turns every mismatch into an
 * EventRejected whose message names the member and the values it may take. The two helpers here
 * only build those messages: one joins the allowed names as a quoted list, the other prints a
 * bound without trailing zeros. choiceIndex builds on choice, and onlyMember accepts only an
 * object with exactly one member.
 */
#include "host/PanelJson.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "host/EventRejected.h"

namespace {

// Joins the names as quoted text: {"a", "b", "c"} gives "a", "b" or "c"; a single name gives "a"
// alone; no names give an empty text.
std::string quotedList(const std::vector<std::string>& names) {
    std::string list;
    for (std::size_t index = 0; index < names.size(); ++index) {
        // The first name gets no separator, the last gets " or ", and every other name gets ", ".
        list += index == 0 ? "" : index + 1 == names.size() ? " or " : ", ";
        list += "\"" + names[index] + "\"";
    }
    return list;
}

// std::to_string prints six decimals, so 86400 becomes "86400.000000", then "86400." and finally
// "86400"; 0.5 becomes "0.5", and 0 becomes "0." and then "0".
std::string numberText(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') {
        text.pop_back();
    }
    return text;
}

}  // namespace

// A member that is present but is an empty object is refused in the same way as a missing one.
const nlohmann::json& PanelJson::nonEmptyObject(const nlohmann::json& body, const std::string& name) {
    const auto member = body.find(name);
    if (member == body.end() || !member->is_object() || member->empty()) {
        throw EventRejected("\"" + name + "\" must be a non-empty object");
    }
    return *member;
}

bool PanelJson::boolean(const nlohmann::json& value, const std::string& name) {
    if (!value.is_boolean()) {
        throw EventRejected("\"" + name + "\" must be true or false");
    }
    return value.get<bool>();
}

// Both bounds are inclusive, and any JSON number, whole or fractional, is accepted.
double PanelJson::number(const nlohmann::json& body, const std::string& name, double minimum,
                         double maximum) {
    const auto member = body.find(name);
    if (member == body.end() || !member->is_number() || member->get<double>() < minimum ||
        member->get<double>() > maximum) {
        throw EventRejected("\"" + name + "\" must be a number from " + numberText(minimum) + " to " +
                            numberText(maximum));
    }
    return member->get<double>();
}

std::string PanelJson::choice(const nlohmann::json& value, const std::string& name,
                              const std::vector<std::string>& choices) {
    if (!value.is_string() ||
        std::find(choices.begin(), choices.end(), value.get<std::string>()) == choices.end()) {
        throw EventRejected("\"" + name + "\" must be " + quotedList(choices));
    }
    return value.get<std::string>();
}

std::size_t PanelJson::choiceIndex(const nlohmann::json& value, const std::string& name,
                                   const std::vector<std::string>& choices) {
    const std::string chosen = choice(value, name, choices);
    // choice has already proved that the text is among the choices, so the index found here is
    // always below choices.size().
    return static_cast<std::size_t>(std::find(choices.begin(), choices.end(), chosen) - choices.begin());
}

const std::vector<std::string>& PanelJson::authorizationStatusNames() {
    // choiceIndex answers a name's position in this list, so the order must follow the statuses'
    // raw values.
    static const std::vector<std::string> names = {"notDetermined", "denied", "authorized"};
    return names;
}

std::string PanelJson::onlyMember(const nlohmann::json& body, const std::string& what,
                                  const std::vector<std::string>& names) {
    // The size is checked before begin().key() is read, so the key is only taken from an object
    // with exactly one member.
    if (!body.is_object() || body.size() != 1 ||
        std::find(names.begin(), names.end(), body.begin().key()) == names.end()) {
        throw EventRejected("\"" + what + "\" must name one of " + quotedList(names));
    }
    return body.begin().key();
}
