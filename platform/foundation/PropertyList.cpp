/*
 * Converts between the program's Value tree and libplist nodes. Writing walks the Value
 * recursively with newNode, passes the root to plist_to_xml and frees both through unique_ptr
 * deleters. Reading lets plist_from_memory take the bytes, then valueOfNode walks the node tree
 * back into Values. Node kinds with no Value counterpart are dropped from arrays and dictionaries
 * instead of failing the whole read. Dates are shifted between the Unix epoch and the
 * property-list reference date in both directions.
 */
#include "platform/foundation/PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace platform {

namespace {

// Property-list dates count from 2001-01-01 00:00:00 GMT.
constexpr double referenceDateSince1970 = 978307200;

// Lets a unique_ptr own a root node and release it with plist_free.
struct NodeDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// Releases, with free, the dictionary iterator and key strings that the reader receives.
struct MallocDeleter {
    void operator()(void* memory) const { std::free(memory); }
};
using MallocPointer = std::unique_ptr<void, MallocDeleter>;

struct XmlDeleter {
    void operator()(char* xml) const { plist_to_xml_free(xml); }
};

// Splits the seconds since the reference date into whole seconds and rounded microseconds;
// 1.9999996 s rounds to 1000000 µs, which carries to whole 2, micro 0.
plist_t newDate(Date date) {
    const double seconds = date.secondsSince1970 - referenceDateSince1970;
    // floor keeps micro non-negative before 2001: -0.25 s becomes whole -1 and micro 750000.
    double whole = std::floor(seconds);
    double micro = std::round((seconds - whole) * 1e6);
    if (micro >= 1e6) {
        whole += 1;
        micro = 0;
    }
    // Whole seconds outside the 32-bit range are clamped to its ends before the narrowing cast.
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    return plist_new_date(static_cast<std::int32_t>(std::clamp(whole, lowest, highest)),
                          static_cast<std::int32_t>(micro));
}

plist_t newNode(const Value& value);

plist_t newArray(const List& list) {
    plist_t array = plist_new_array();
    for (const auto& item : list) {
        plist_array_append_item(array, newNode(item));
    }
    return array;
}

plist_t newDict(const Dictionary& dictionary) {
    plist_t dict = plist_new_dict();
    for (const auto& [key, item] : dictionary) {
        plist_dict_set_item(dict, key.c_str(), newNode(item));
    }
    return dict;
}

plist_t newNode(const Value& value) {
    struct Visitor {
        plist_t operator()(bool flag) const { return plist_new_bool(flag ? 1 : 0); }
        plist_t operator()(std::int64_t integer) const {
            // The bits are kept: reading casts back to a signed value, so a negative integer
            // round-trips through the unsigned node.
            return plist_new_uint(static_cast<std::uint64_t>(integer));
        }
        plist_t operator()(double real) const { return plist_new_real(real); }
        plist_t operator()(const std::string& text) const { return plist_new_string(text.c_str()); }
        plist_t operator()(Date date) const { return newDate(date); }
        plist_t operator()(const Data& data) const {
            return plist_new_data(reinterpret_cast<const char*>(data.data()), data.size());
        }
        plist_t operator()(const List& list) const { return newArray(list); }
        plist_t operator()(const Dictionary& dictionary) const { return newDict(dictionary); }
    };
    // Dispatches on the alternative stored in the Value; the visitor must cover every alternative
    // or this does not compile.
    return std::visit(Visitor{}, value.storage());
}

std::optional<Value> valueOfNode(plist_t node);

List listOfNode(plist_t node) {
    List list;
    const std::uint32_t size = plist_array_get_size(node);
    for (std::uint32_t index = 0; index < size; ++index) {
        // Items of a kind with no Value are skipped, so the list can be shorter than the array.
        if (auto item = valueOfNode(plist_array_get_item(node, index))) {
            list.push_back(*std::move(item));
        }
    }
    return list;
}

Dictionary dictionaryOfNode(plist_t node) {
    Dictionary dictionary;
    plist_dict_iter rawIterator = nullptr;
    plist_dict_new_iter(node, &rawIterator);
    // Owned right away, so the iterator is freed on the loop's single return path.
    const MallocPointer iterator(rawIterator);
    while (true) {
        char* rawKey = nullptr;
        plist_t item = nullptr;
        // Each step yields a key and its item; a null item marks the end.
        plist_dict_next_item(node, rawIterator, &rawKey, &item);
        // Owned at once, so the key is freed even when its item is skipped or the loop ends.
        const MallocPointer key(rawKey);
        if (!item) {
            return dictionary;
        }
        if (auto value = valueOfNode(item); value && rawKey) {
            // A repeated key keeps the later value.
            dictionary.insert_or_assign(rawKey, *std::move(value));
        }
    }
}

std::string textOfNode(plist_t node) {
    std::uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    // A node with no string pointer reads as empty; the length is used, so embedded NULs survive.
    return text ? std::string(text, length) : std::string();
}

Data dataOfNode(plist_t node) {
    std::uint64_t length = 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(plist_get_data_ptr(node, &length));
    return bytes ? Data(bytes, bytes + length) : Data();
}

Date dateOfNode(plist_t node) {
    std::int32_t seconds = 0;
    std::int32_t microseconds = 0;
    plist_get_date_val(node, &seconds, &microseconds);
    // Microseconds are added as a fraction: seconds 10 and microseconds 500000 give the reference
    // date plus 10.5 s.
    return Date{referenceDateSince1970 + seconds + microseconds / 1e6};
}

std::optional<Value> valueOfNode(plist_t node) {
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t flag = 0;
            plist_get_bool_val(node, &flag);
            return Value(flag != 0);
        }
        case PLIST_UINT: {
            std::uint64_t integer = 0;
            plist_get_uint_val(node, &integer);
            return Value(static_cast<long long>(integer));
        }
        case PLIST_UID: {
            std::uint64_t uid = 0;
            plist_get_uid_val(node, &uid);
            // UIDs are read as plain integers, so they come back indistinguishable from numbers.
            return Value(static_cast<long long>(uid));
        }
        case PLIST_REAL: {
            double real = 0;
            plist_get_real_val(node, &real);
            return Value(real);
        }
        case PLIST_STRING:
        // Keys read like strings.
        case PLIST_KEY:
            return Value(textOfNode(node));
        case PLIST_DATE:
            return Value(dateOfNode(node));
        case PLIST_DATA:
            return Value(dataOfNode(node));
        case PLIST_ARRAY:
            return Value(listOfNode(node));
        case PLIST_DICT:
            return Value(dictionaryOfNode(node));
        default:
            // Any other node kind has no Value counterpart.
            return std::nullopt;
    }
}

}  // namespace

std::string PropertyList::xmlFromValue(const Value& value) {
    const Node root(newNode(value));
    char* rawXml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(root.get(), &rawXml, &length);
    const std::unique_ptr<char, XmlDeleter> xml(rawXml);
    // If no XML was produced, the result is an empty string.
    return xml ? std::string(xml.get(), length) : std::string();
}

std::optional<Value> PropertyList::valueFromBytes(const std::string& bytes) {
    // Empty input is refused, as is any size that would not fit the 32-bit length libplist takes.
    if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    plist_t rawRoot = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &rawRoot);
    const Node root(rawRoot);
    // A null root after parsing means the bytes were not read as a property list.
    if (!root) {
        return std::nullopt;
    }
    return valueOfNode(root.get());
}

}  // namespace platform
