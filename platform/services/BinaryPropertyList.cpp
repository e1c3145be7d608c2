/*
 * Converts a value to binary property list bytes by rendering it as XML text and letting libplist
 * parse that text and re-encode it in binary form; reading goes through
 * PropertyList::valueFromBytes. Both libplist results are held by unique_ptrs that call the
 * matching free function.
 */
#include "platform/services/BinaryPropertyList.h"

#include <plist/plist.h>

#include <memory>
#include <string>

#include "platform/foundation/PropertyList.h"

namespace platform {

namespace {

struct NodeDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};

struct BinaryDeleter {
    void operator()(char* bytes) const { plist_to_bin_free(bytes); }
};

}  // namespace

Data BinaryPropertyList::dataFromValue(const Value& value) {
    const std::string xml = PropertyList::xmlFromValue(value);
    plist_t rawRoot = nullptr;
    plist_from_xml(xml.data(), static_cast<std::uint32_t>(xml.size()), &rawRoot);
    const std::unique_ptr<void, NodeDeleter> root(rawRoot);
    // A null root means libplist could not parse the XML; the result is then empty Data, as it is
    // when binary encoding yields nothing.
    if (!root) {
        return {};
    }
    char* rawBytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root.get(), &rawBytes, &length);
    const std::unique_ptr<char, BinaryDeleter> bytes(rawBytes);
    if (!bytes) {
        return {};
    }
    return Data(bytes.get(), bytes.get() + length);
}

std::optional<Value> BinaryPropertyList::valueFromData(const Data& data) {
    return PropertyList::valueFromBytes(std::string(data.begin(), data.end()));
}

}  // namespace platform
