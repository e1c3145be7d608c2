#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Reads the members of a change sent from the developer panel; every refusal is an EventRejected
// that names the member and what it must be.
class PanelJson {
public:
    static const nlohmann::json& nonEmptyObject(const nlohmann::json& body, const std::string& name);
    static bool boolean(const nlohmann::json& value, const std::string& name);
    static double number(const nlohmann::json& body, const std::string& name, double minimum, double maximum);
    // One of the given texts.
    static std::string choice(const nlohmann::json& value, const std::string& name,
                              const std::vector<std::string>& choices);
    // The index of the text among the choices.
    static std::size_t choiceIndex(const nlohmann::json& value, const std::string& name,
                                   const std::vector<std::string>& choices);
    // "notDetermined", "denied", "authorized": the platform's authorisation statuses by raw value.
    static const std::vector<std::string>& authorizationStatusNames();
    // The one member the body holds, which must be one of the names.
    static std::string onlyMember(const nlohmann::json& body, const std::string& what,
                                  const std::vector<std::string>& names);
};
