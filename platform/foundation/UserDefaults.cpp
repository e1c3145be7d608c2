#include "platform/foundation/UserDefaults.h"

#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

Dictionary readDictionary(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return {};
    }
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    const auto root = PropertyList::valueFromBytes(bytes.str());
    if (!root || !root->isDictionary()) {
        return {};
    }
    return *root->asDictionary();
}

// Writes a sibling temporary file and renames it over the store, so a reader never sees half a file.
bool writeDictionary(const fs::path& file, const Dictionary& dictionary) {
    static std::atomic<unsigned> temporaryCounter{0};
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    const fs::path temporary =
        file.parent_path() / ("." + file.filename().string() + ".tmp" + std::to_string(temporaryCounter++));
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        stream << PropertyList::xmlFromValue(dictionary);
        if (!stream.flush()) {
            fs::remove(temporary, error);
            return false;
        }
    }
    fs::rename(temporary, file, error);
    if (error) {
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace

// Every change is written through at once; the file is read on first access.
class UserDefaults::Impl {
public:
    explicit Impl(fs::path file) : file_(std::move(file)) {}

    std::optional<Value> lookup(const std::string& key) const {
        std::lock_guard lock(mutex_);
        const Dictionary& values = loadedValues();
        if (const auto found = values.find(key); found != values.end()) {
            return found->second;
        }
        if (const auto found = registered_.find(key); found != registered_.end()) {
            return found->second;
        }
        return std::nullopt;
    }

    void set(const std::string& key, Value value) {
        std::lock_guard lock(mutex_);
        loadedValues().insert_or_assign(key, std::move(value));
        writeDictionary(file_, values_);
    }

    void remove(const std::string& key) {
        std::lock_guard lock(mutex_);
        if (loadedValues().erase(key) > 0) {
            writeDictionary(file_, values_);
        }
    }

    void registerDefaults(const Dictionary& defaults) {
        std::lock_guard lock(mutex_);
        for (const auto& [key, value] : defaults) {
            registered_.insert_or_assign(key, value);
        }
    }

    bool write() const {
        std::lock_guard lock(mutex_);
        return writeDictionary(file_, loadedValues());
    }

    Dictionary merged() const {
        std::lock_guard lock(mutex_);
        Dictionary result = registered_;
        for (const auto& [key, value] : loadedValues()) {
            result.insert_or_assign(key, value);
        }
        return result;
    }

    const fs::path& file() const { return file_; }

private:
    Dictionary& loadedValues() const {
        if (!loaded_) {
            values_ = readDictionary(file_);
            loaded_ = true;
        }
        return values_;
    }

    const fs::path file_;
    mutable std::mutex mutex_;
    mutable bool loaded_ = false;
    mutable Dictionary values_;
    Dictionary registered_;
};

namespace {

// Stores by file. resetAll retires the current stores instead of destroying them, so a
// reference handed out earlier stays valid (it keeps writing to its old file).
struct Registry {
    std::mutex mutex;
    std::map<fs::path, std::unique_ptr<UserDefaults>> stores;
    std::vector<std::unique_ptr<UserDefaults>> retired;
};

Registry& registry() {
    static Registry shared;
    return shared;
}

UserDefaults& storeAt(const fs::path& file) {
    std::lock_guard lock(registry().mutex);
    auto& store = registry().stores[file];
    if (!store) {
        store = std::make_unique<UserDefaults>(file);
    }
    return *store;
}

std::string standardFileName() {
    const std::string identifier = Bundle::main().bundleIdentifier();
    const bool usable = !identifier.empty() && identifier.find('/') == std::string::npos &&
                        identifier != "." && identifier != "..";
    return (usable ? identifier : "kelvaro") + ".plist";
}

}  // namespace

UserDefaults::UserDefaults(fs::path file) : impl_(std::make_unique<Impl>(std::move(file))) {}

UserDefaults::~UserDefaults() = default;

UserDefaults& UserDefaults::standardUserDefaults() {
    return storeAt(FileLocations::preferences() / standardFileName());
}

UserDefaults& UserDefaults::suite(const std::string& suiteName) {
    const auto container = FileLocations::containerForAppGroup(suiteName);
    if (!container) {
        return standardUserDefaults();
    }
    return storeAt(*container / "Library" / "Preferences" / (suiteName + ".plist"));
}

void UserDefaults::resetAll() {
    std::lock_guard lock(registry().mutex);
    for (auto& [file, store] : registry().stores) {
        registry().retired.push_back(std::move(store));
    }
    registry().stores.clear();
}

std::optional<Value> UserDefaults::objectForKey(const std::string& key) const {
    return impl_->lookup(key);
}

bool UserDefaults::boolForKey(const std::string& key) const {
    const auto value = objectForKey(key);
    return value && value->boolValue();
}

std::int64_t UserDefaults::integerForKey(const std::string& key) const {
    const auto value = objectForKey(key);
    return value ? value->integerValue() : 0;
}

double UserDefaults::doubleForKey(const std::string& key) const {
    const auto value = objectForKey(key);
    return value ? value->doubleValue() : 0;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    const auto value = objectForKey(key);
    return value ? value->stringValue() : std::nullopt;
}

std::optional<Date> UserDefaults::dateForKey(const std::string& key) const {
    const auto value = objectForKey(key);
    return value && value->isDate() ? std::optional<Date>(*value->asDate()) : std::nullopt;
}

std::optional<List> UserDefaults::arrayForKey(const std::string& key) const {
    const auto value = objectForKey(key);
    return value && value->isList() ? std::optional<List>(*value->asList()) : std::nullopt;
}

std::optional<Dictionary> UserDefaults::dictionaryForKey(const std::string& key) const {
    const auto value = objectForKey(key);
    return value && value->isDictionary() ? std::optional<Dictionary>(*value->asDictionary()) : std::nullopt;
}

void UserDefaults::setObject(const std::string& key, Value value) {
    impl_->set(key, std::move(value));
}

void UserDefaults::removeObjectForKey(const std::string& key) {
    impl_->remove(key);
}

void UserDefaults::registerDefaults(const Dictionary& defaults) {
    impl_->registerDefaults(defaults);
}

bool UserDefaults::synchronize() {
    return impl_->write();
}

Dictionary UserDefaults::dictionaryRepresentation() const {
    return impl_->merged();
}

const fs::path& UserDefaults::filePath() const {
    return impl_->file();
}

}  // namespace platform
