#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Date.h"

namespace platform {

class Value;
using Data = std::vector<std::uint8_t>;
using List = std::vector<Value>;
using Dictionary = std::map<std::string, Value>;

// A property-list value: bool, integer, double, text, date, data, list or dictionary.
class Value {
public:
    using Storage = std::variant<bool, std::int64_t, double, std::string, Date, Data, List, Dictionary>;

    Value() : storage_(std::string()) {}
    Value(bool v) : storage_(v) {}
    Value(int v) : storage_(std::int64_t{v}) {}
    Value(long v) : storage_(std::int64_t{v}) {}
    Value(long long v) : storage_(std::int64_t{v}) {}
    Value(double v) : storage_(v) {}
    Value(const char* v) : storage_(std::string(v)) {}
    Value(std::string v) : storage_(std::move(v)) {}
    Value(Date v) : storage_(v) {}
    Value(Data v) : storage_(std::move(v)) {}
    Value(List v) : storage_(std::move(v)) {}
    Value(Dictionary v) : storage_(std::move(v)) {}

    bool isBool() const { return std::holds_alternative<bool>(storage_); }
    bool isInteger() const { return std::holds_alternative<std::int64_t>(storage_); }
    bool isDouble() const { return std::holds_alternative<double>(storage_); }
    bool isNumber() const { return isBool() || isInteger() || isDouble(); }
    bool isString() const { return std::holds_alternative<std::string>(storage_); }
    bool isDate() const { return std::holds_alternative<Date>(storage_); }
    bool isList() const { return std::holds_alternative<List>(storage_); }
    bool isDictionary() const { return std::holds_alternative<Dictionary>(storage_); }

    // Numeric readings follow the platform: numbers convert, texts are parsed ("YES"/"true"
    // read as true for boolValue), anything else reads as 0 / false.
    bool boolValue() const;
    std::int64_t integerValue() const;
    double doubleValue() const;
    // The text of a text value; numbers are written as their decimal text; else nullopt.
    std::optional<std::string> stringValue() const;

    const std::string* asString() const { return std::get_if<std::string>(&storage_); }
    const Date* asDate() const { return std::get_if<Date>(&storage_); }
    const Data* asData() const { return std::get_if<Data>(&storage_); }
    const List* asList() const { return std::get_if<List>(&storage_); }
    const Dictionary* asDictionary() const { return std::get_if<Dictionary>(&storage_); }

    const Storage& storage() const { return storage_; }
    bool operator==(const Value& other) const = default;

private:
    Storage storage_;
};

}  // namespace platform
