/*
 * Keeps one named property list as a Dictionary; every call rereads or rewrites the whole file, so
 * nothing is cached between calls.
 */
#include "platform/services/ServiceStateFile.h"

#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

namespace fs = std::filesystem;

fs::path ServiceStateFile::path() const {
    return FileLocations::library() / (name_ + ".plist");
}

Dictionary ServiceStateFile::read() const {
    const auto bytes = FileContents::read(path());
    const auto value =
        bytes ? PropertyList::valueFromBytes(std::string(bytes->begin(), bytes->end())) : std::nullopt;
    const auto* state = value ? value->asDictionary() : nullptr;
    // A missing file, a bad property list or a root that is not a dictionary all give an empty
    // Dictionary.
    return state ? *state : Dictionary{};
}

bool ServiceStateFile::write(const Dictionary& state) const {
    const std::string bytes = PropertyList::xmlFromValue(Value(state));
    return FileContents::replace(path(), bytes, FileContents::Durability::Atomic);
}

bool ServiceStateFile::flag(const std::string& key) const {
    const Dictionary state = read();
    const auto found = state.find(key);
    // A missing key reads as on; a present one gives its boolValue.
    return found == state.end() || found->second.boolValue();
}

void ServiceStateFile::setFlag(const std::string& key, bool on) const {
    Dictionary state = read();
    // Read-modify-write: the other keys in the file are kept.
    state[key] = on;
    write(state);
}

}  // namespace platform
