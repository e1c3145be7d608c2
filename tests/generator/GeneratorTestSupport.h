#pragma once

#include <cstdint>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "generator/TQRandomSource.h"

// Feeds the given numbers to the generators' random source (then zeros) while it lives.
class ScriptedRandom {
public:
    explicit ScriptedRandom(std::deque<std::uint32_t> numbers) {
        TQRandomSource::setSource([numbers = std::move(numbers)]() mutable {
            if (numbers.empty()) {
                return std::uint32_t{0};
            }
            const auto next = numbers.front();
            numbers.pop_front();
            return next;
        });
    }
    ~ScriptedRandom() { TQRandomSource::setSource({}); }
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;
};

// The rows of an exercise file of the resources, header left out, fields split at ";".
inline std::vector<std::vector<std::string>> csvRows(const std::string& file) {
    std::ifstream input(std::string(KELVARO_RESOURCES_DIR) + "/" + file);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(input, line);
    while (std::getline(input, line)) {
        if (line.empty()) {
            continue;
        }
        std::vector<std::string> fields;
        std::stringstream stream(line);
        std::string field;
        while (std::getline(stream, field, ';')) {
            fields.push_back(field);
        }
        rows.push_back(fields);
    }
    return rows;
}
