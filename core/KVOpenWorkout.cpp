/*
 * Keeps weak references to the open screens' name callbacks in one static list. An entry counts
 * until its handle is dropped, and name() asks the entries newest first, skipping any that give no
 * name.
 */
#include "core/KVOpenWorkout.h"

#include <vector>

namespace {

std::vector<std::weak_ptr<KVOpenWorkout::Name>>& registered() {
    static std::vector<std::weak_ptr<KVOpenWorkout::Name>> names;
    return names;
}

}  // namespace

std::shared_ptr<void> KVOpenWorkout::registerName(Name name) {
    auto handle = std::make_shared<Name>(std::move(name));
    auto& names = registered();
    // Expired entries are pruned only here, on each registration.
    std::erase_if(names, [](const auto& entry) { return entry.expired(); });
    names.push_back(handle);
    return handle;
}

std::optional<std::string> KVOpenWorkout::name() {
    const auto& names = registered();
    for (auto entry = names.rbegin(); entry != names.rend(); ++entry) {
        if (const auto name = entry->lock()) {
            if (auto shown = (*name)()) {
                return shown;
            }
        }
    }
    return std::nullopt;
}
