/*
 * Converts between the platform's Values or named objects and binary property lists in the
 * NSKeyedArchiver layout, using libplist. Encoding flattens the tree into the "$objects" array.
 * There, each string, data, date, list, dictionary and class description gets an index, and
 * parents point at children by UID. finish then adds "$top", "$archiver" and "$version". Decoding
 * checks that layout in open. Decoder then follows UIDs from the root, bounding index and depth
 * and dropping what it cannot read. The Node from open owns the whole tree, and Decoder only
 * borrows the "$objects" array inside it.
 */
#include "platform/services/KeyedArchive.h"

#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace platform {

namespace {

// Dates are stored relative to the archive's reference date. A Date of 978307260 seconds since
// 1970 is written as NS.time 60 and read back by adding this offset again.
constexpr double kReferenceDateSince1970 = 978307200;
constexpr std::uint64_t kArchiveVersion = 100000;
// Values nested deeper than this decode as absent, which also ends any chain of UIDs that loops
// back on itself.
constexpr int kMaximumDepth = 64;
constexpr const char* kArchiverName = "NSKeyedArchiver";

struct NodeDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

struct MallocDeleter {
    void operator()(void* memory) const { std::free(memory); }
};

struct BinaryDeleter {
    void operator()(char* bytes) const { plist_to_bin_free(bytes); }
};

// Booleans and numbers are written straight into an object's field. Everything else goes into
// $objects and is referenced by UID.
bool isInline(const Value& value) {
    return value.isBool() || value.isInteger() || value.isDouble();
}

// Anything that is neither a bool nor an integer is written as a real.
plist_t newInline(const Value& value) {
    if (value.isBool()) {
        return plist_new_bool(value.boolValue() ? 1 : 0);
    }
    if (value.isInteger()) {
        return plist_new_uint(static_cast<std::uint64_t>(value.integerValue()));
    }
    return plist_new_real(value.doubleValue());
}

// Builds the $objects list; index 0 is "$null".
class Encoder {
public:
    // Setting "$objects" into archive_ hands the array to it, so objects_ is a borrowed pointer
    // that is freed with archive_. "$null" takes index 0, so real entries start at 1, and a
    // reference to 0 decodes as nothing.
    Encoder() : archive_(plist_new_dict()), objects_(plist_new_array()) {
        plist_dict_set_item(archive_.get(), "$objects", objects_);
        append(plist_new_string("$null"));
    }

    // Field values are appended first, then the class description, then the object itself, so the
    // object comes last. Example: one string field gives $null at 0, the string at 1, the class at
    // 2 and the object at 3, and 3 is returned.
    std::uint64_t encodeObject(const KeyedArchiveObject& object) {
        plist_t dict = plist_new_dict();
        for (const auto& [key, value] : object.values) {
            plist_dict_set_item(dict, key.c_str(),
                                isInline(value) ? newInline(value) : plist_new_uid(encode(value)));
        }
        plist_dict_set_item(dict, "$class", plist_new_uid(classIndex(object.className)));
        return append(dict);
    }

    // Each call appends a new entry. Only class descriptions are shared, so the same text encoded
    // twice takes two indices.
    std::uint64_t encode(const Value& value) {
        if (const auto* text = value.asString()) {
            return append(plist_new_string(text->c_str()));
        }
        if (const auto* data = value.asData()) {
            return append(plist_new_data(reinterpret_cast<const char*>(data->data()), data->size()));
        }
        if (const auto* date = value.asDate()) {
            plist_t dict = plist_new_dict();
            plist_dict_set_item(dict, "NS.time",
                                plist_new_real(date->secondsSince1970 - kReferenceDateSince1970));
            plist_dict_set_item(dict, "$class", plist_new_uid(classIndex("NSDate")));
            return append(dict);
        }
        if (const auto* list = value.asList()) {
            plist_t dict = plist_new_dict();
            plist_dict_set_item(dict, "NS.objects", references(*list));
            plist_dict_set_item(dict, "$class", plist_new_uid(classIndex("NSArray")));
            return append(dict);
        }
        // A dictionary is split into parallel "NS.keys" and "NS.objects" lists in the Dictionary's
        // iteration order. Each key is stored as its own string entry.
        if (const auto* dictionary = value.asDictionary()) {
            List keys;
            List objects;
            for (const auto& [key, item] : *dictionary) {
                keys.emplace_back(key);
                objects.push_back(item);
            }
            plist_t dict = plist_new_dict();
            plist_dict_set_item(dict, "NS.keys", references(keys));
            plist_dict_set_item(dict, "NS.objects", references(objects));
            plist_dict_set_item(dict, "$class", plist_new_uid(classIndex("NSDictionary")));
            return append(dict);
        }
        return append(newInline(value));
    }

    // Runs once, after the root is encoded; the root's index is stored under "$top"/"root".
    Data finish(std::uint64_t root) {
        plist_t top = plist_new_dict();
        plist_dict_set_item(top, "root", plist_new_uid(root));
        plist_dict_set_item(archive_.get(), "$top", top);
        plist_dict_set_item(archive_.get(), "$archiver", plist_new_string(kArchiverName));
        plist_dict_set_item(archive_.get(), "$version", plist_new_uint(kArchiveVersion));
        char* rawBytes = nullptr;
        std::uint32_t length = 0;
        // When no bytes come back, the result is an empty Data. The buffer is released with
        // plist_to_bin_free, not free.
        plist_to_bin(archive_.get(), &rawBytes, &length);
        const std::unique_ptr<char, BinaryDeleter> bytes(rawBytes);
        return bytes ? Data(bytes.get(), bytes.get() + length) : Data();
    }

private:
    std::uint64_t append(plist_t node) {
        plist_array_append_item(objects_, node);
        return plist_array_get_size(objects_) - 1;
    }

    plist_t references(const List& values) {
        plist_t array = plist_new_array();
        for (const auto& value : values) {
            plist_array_append_item(array, plist_new_uid(encode(value)));
        }
        return array;
    }

    // Class descriptions are cached by name, so each is appended once per archive. Its "$classes"
    // list holds the name followed by NSObject.
    std::uint64_t classIndex(const std::string& name) {
        if (const auto found = classes_.find(name); found != classes_.end()) {
            return found->second;
        }
        plist_t classes = plist_new_array();
        plist_array_append_item(classes, plist_new_string(name.c_str()));
        plist_array_append_item(classes, plist_new_string("NSObject"));
        plist_t dict = plist_new_dict();
        plist_dict_set_item(dict, "$classname", plist_new_string(name.c_str()));
        plist_dict_set_item(dict, "$classes", classes);
        return classes_[name] = append(dict);
    }

    Node archive_;
    plist_t objects_;
    std::map<std::string, std::uint64_t> classes_;
};

std::optional<std::string> textOf(plist_t node) {
    if (node == nullptr || plist_get_node_type(node) != PLIST_STRING) {
        return std::nullopt;
    }
    std::uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    return text ? std::string(text, length) : std::string();
}

std::optional<std::uint64_t> referenceOf(plist_t node) {
    if (node == nullptr || plist_get_node_type(node) != PLIST_UID) {
        return std::nullopt;
    }
    std::uint64_t uid = 0;
    plist_get_uid_val(node, &uid);
    return uid;
}

// Converts a node that holds its value itself. Dictionaries, arrays and UIDs give nullopt, and the
// "$null" marker counts as no value.
std::optional<Value> inlineValueOf(plist_t node) {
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
        case PLIST_REAL: {
            double real = 0;
            plist_get_real_val(node, &real);
            return Value(real);
        }
        case PLIST_DATA: {
            std::uint64_t length = 0;
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(plist_get_data_ptr(node, &length));
            return Value(bytes ? Data(bytes, bytes + length) : Data());
        }
        case PLIST_STRING: {
            const auto text = textOf(node);
            if (!text || *text == "$null") {
                return std::nullopt;
            }
            return Value(*text);
        }
        default:
            return std::nullopt;
    }
}

// Reads the $objects list of an archive; references are checked, and nesting is bounded so a
// crafted archive with cycles cannot recurse without end.
class Decoder {
public:
    explicit Decoder(plist_t objects) : objects_(objects) {}

    // The uid is checked against the array bounds first, so a dangling reference reads as absent.
    // A dictionary without a readable class gets the empty name and ends as nullopt below.
    std::optional<Value> value(std::uint64_t uid, int depth) {
        plist_t node = at(uid);
        if (node == nullptr || depth > kMaximumDepth) {
            return std::nullopt;
        }
        if (plist_get_node_type(node) != PLIST_DICT) {
            return inlineValueOf(node);
        }
        const std::string name = className(node).value_or("");
        if (name == "NSDate") {
            plist_t time = plist_dict_get_item(node, "NS.time");
            const auto seconds = time ? inlineValueOf(time) : std::nullopt;
            if (!seconds || !seconds->isNumber()) {
                return std::nullopt;
            }
            return Value(Date{seconds->doubleValue() + kReferenceDateSince1970});
        }
        if (name == "NSArray" || name == "NSMutableArray" || name == "NSSet" || name == "NSMutableSet") {
            return Value(list(plist_dict_get_item(node, "NS.objects"), depth));
        }
        if (name == "NSDictionary" || name == "NSMutableDictionary") {
            return dictionary(node, depth);
        }
        if (name == "NSString" || name == "NSMutableString") {
            const auto text = textOf(plist_dict_get_item(node, "NS.string"));
            return text ? std::optional(Value(*text)) : std::nullopt;
        }
        if (name == "NSData" || name == "NSMutableData") {
            plist_t bytes = plist_dict_get_item(node, "NS.bytes");
            return bytes ? inlineValueOf(bytes) : std::nullopt;
        }
        // Any other class reads as nullopt. That includes the custom class of an archive made with
        // archivedDataWithRootObject, which only object() can read.
        return std::nullopt;
    }

    // The root must be a dictionary with a class. Its class name becomes className, and every
    // other key becomes a field.
    std::optional<KeyedArchiveObject> object(std::uint64_t uid) {
        plist_t node = at(uid);
        if (node == nullptr || plist_get_node_type(node) != PLIST_DICT) {
            return std::nullopt;
        }
        const auto name = className(node);
        if (!name) {
            return std::nullopt;
        }
        KeyedArchiveObject object{*name, {}};
        forEachItem(node, [&](const std::string& key, plist_t item) {
            if (key == "$class") {
                return;
            }
            const auto reference = referenceOf(item);
            // Fields given by UID are decoded from depth 1; inline fields are read directly. A
            // field that decodes to nothing is left out rather than failing the object.
            auto fieldValue = reference ? value(*reference, 1) : inlineValueOf(item);
            if (fieldValue) {
                object.values.insert_or_assign(key, *std::move(fieldValue));
            }
        });
        return object;
    }

private:
    plist_t at(std::uint64_t uid) const {
        if (uid >= plist_array_get_size(objects_)) {
            return nullptr;
        }
        return plist_array_get_item(objects_, static_cast<std::uint32_t>(uid));
    }

    // Follows "$class" to its description and returns its "$classname". Gives nullopt when any
    // step is missing or of the wrong kind.
    std::optional<std::string> className(plist_t dict) const {
        const auto reference = referenceOf(plist_dict_get_item(dict, "$class"));
        plist_t description = reference ? at(*reference) : nullptr;
        if (description == nullptr || plist_get_node_type(description) != PLIST_DICT) {
            return std::nullopt;
        }
        return textOf(plist_dict_get_item(description, "$classname"));
    }

    // A missing or non-array node gives an empty list. Entries that are not UIDs or do not decode
    // are dropped, so the result can be shorter than the archived array.
    List list(plist_t references, int depth) {
        List items;
        if (references == nullptr || plist_get_node_type(references) != PLIST_ARRAY) {
            return items;
        }
        for (std::uint32_t index = 0; index < plist_array_get_size(references); ++index) {
            const auto reference = referenceOf(plist_array_get_item(references, index));
            if (auto item = reference ? value(*reference, depth + 1) : std::nullopt) {
                items.push_back(*std::move(item));
            }
        }
        return items;
    }

    std::optional<Value> dictionary(plist_t node, int depth) {
        const List keys = list(plist_dict_get_item(node, "NS.keys"), depth);
        const List objects = list(plist_dict_get_item(node, "NS.objects"), depth);
        // Dropped entries can leave the two lists with different lengths; in that case the whole
        // dictionary reads as absent.
        if (keys.size() != objects.size()) {
            return std::nullopt;
        }
        Dictionary result;
        for (std::size_t index = 0; index < keys.size(); ++index) {
            // Keys that are not strings are skipped. For a repeated key, the later object wins.
            if (const auto* key = keys[index].asString()) {
                result.insert_or_assign(*key, objects[index]);
            }
        }
        return Value(std::move(result));
    }

    // Visits every key and item of a dictionary node. libplist allocates the iterator and each key
    // with malloc, so both are freed with std::free. Iteration ends when the next item comes back
    // null.
    template <typename Visit>
    static void forEachItem(plist_t dict, Visit visit) {
        plist_dict_iter rawIterator = nullptr;
        plist_dict_new_iter(dict, &rawIterator);
        const std::unique_ptr<void, MallocDeleter> iterator(rawIterator);
        while (true) {
            char* rawKey = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(dict, rawIterator, &rawKey, &item);
            const std::unique_ptr<char, MallocDeleter> key(rawKey);
            if (item == nullptr) {
                return;
            }
            if (key) {
                visit(std::string(key.get()), item);
            }
        }
    }

    plist_t objects_;
};

// root owns the parsed tree; objects points into it and is valid only while root lives.
struct OpenedArchive {
    Node root;
    plist_t objects;
    std::uint64_t rootReference;
};

std::optional<OpenedArchive> open(const Data& data) {
    // Empty input is rejected, and so is input too long for the uint32 length that
    // plist_from_memory takes.
    if (data.empty() || data.size() > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    plist_t rawRoot = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(data.data()), static_cast<std::uint32_t>(data.size()),
                      &rawRoot);
    Node root(rawRoot);
    // Comparing the optional with the name also rejects a missing or non-string "$archiver".
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT ||
        textOf(plist_dict_get_item(root.get(), "$archiver")) != kArchiverName) {
        return std::nullopt;
    }
    plist_t objects = plist_dict_get_item(root.get(), "$objects");
    plist_t top = plist_dict_get_item(root.get(), "$top");
    if (objects == nullptr || plist_get_node_type(objects) != PLIST_ARRAY || top == nullptr ||
        plist_get_node_type(top) != PLIST_DICT) {
        return std::nullopt;
    }
    const auto reference = referenceOf(plist_dict_get_item(top, "root"));
    if (!reference) {
        return std::nullopt;
    }
    return OpenedArchive{std::move(root), objects, *reference};
}

}  // namespace

Data KeyedArchive::archivedDataWithRootObject(const KeyedArchiveObject& root) {
    Encoder encoder;
    const std::uint64_t reference = encoder.encodeObject(root);
    return encoder.finish(reference);
}

Data KeyedArchive::archivedDataWithRootValue(const Value& root) {
    Encoder encoder;
    const std::uint64_t reference = encoder.encode(root);
    return encoder.finish(reference);
}

std::optional<KeyedArchiveObject> KeyedArchive::unarchiveObjectWithData(const Data& data) {
    auto archive = open(data);
    // archive lives until the return, so the objects pointer that Decoder borrows stays valid
    // throughout.
    return archive ? Decoder(archive->objects).object(archive->rootReference) : std::nullopt;
}

std::optional<Value> KeyedArchive::unarchiveValueWithData(const Data& data) {
    auto archive = open(data);
    // Decoding starts at depth 0. A root that is a plain string or number in $objects is returned
    // directly.
    return archive ? Decoder(archive->objects).value(archive->rootReference, 0) : std::nullopt;
}

}  // namespace platform
