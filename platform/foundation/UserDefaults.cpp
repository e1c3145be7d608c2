/*
 * Keeps each preference store as a property-list dictionary in memory, read from its file on first
 * access and guarded by one lock per store. A change marks the store unsaved and queues a weak
 * reference with the single autosave thread, which gathers a burst of changes and then writes each
 * live store once. synchronize, resetAll and destruction write directly. A registry hands out one
 * store per file path and keeps retired stores alive.
 */
#include "platform/foundation/UserDefaults.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// A missing file, or one whose root is not a dictionary, is read as empty, and the next write
// replaces it.
Dictionary readDictionary(const fs::path& file) {
    const auto bytes = FileContents::read(file);
    if (!bytes) {
        return {};
    }
    const auto root = PropertyList::valueFromBytes(std::string(bytes->begin(), bytes->end()));
    if (!root || !root->isDictionary()) {
        return {};
    }
    return *root->asDictionary();
}

bool writeDictionary(const fs::path& file, const Dictionary& dictionary) {
    return FileContents::replace(file, PropertyList::xmlFromValue(dictionary),
                                 FileContents::Durability::Atomic);
}

constexpr auto autosaveDelay = std::chrono::milliseconds(100);

}  // namespace

// Changes are kept in memory and written by the autosave thread shortly after; synchronize
// writes at once, and resetAll and the end of the process write what is still unsaved.
class UserDefaults::Impl : public std::enable_shared_from_this<UserDefaults::Impl> {
public:
    // The store's folder is made when the store opens; a later write into a folder removed
    // meanwhile fails instead of making it again.
    explicit Impl(fs::path file) : file_(std::move(file)) {
        std::error_code error;
        // Errors are ignored here. A missing folder shows up later as a failed write, which leaves
        // the store unsaved.
        fs::create_directories(file_.parent_path(), error);
    }

    std::optional<Value> lookup(const std::string& key) const {
        std::lock_guard lock(mutex_);
        const Dictionary& values = loadedValues();
        // A set value hides a registered default with the same key, even when their types differ.
        if (const auto found = values.find(key); found != values.end()) {
            return found->second;
        }
        if (const auto found = registered_.find(key); found != registered_.end()) {
            return found->second;
        }
        return std::nullopt;
    }

    void set(const std::string& key, Value value);
    void remove(const std::string& key);

    void registerDefaults(const Dictionary& defaults) {
        std::lock_guard lock(mutex_);
        for (const auto& [key, value] : defaults) {
            // A later registration replaces an earlier one for the same key; values that were set
            // are untouched.
            registered_.insert_or_assign(key, value);
        }
    }

    bool write() {
        std::lock_guard lock(mutex_);
        std::error_code error;
        // With nothing unsaved and the file present, nothing is written. Otherwise the whole
        // dictionary is loaded and written, so synchronize on an untouched store creates its file.
        if (!unsaved_ && fs::exists(file_, error)) {
            return true;
        }
        // A failed write keeps the store unsaved, so a later save attempt writes it again.
        unsaved_ = !writeDictionary(file_, loadedValues());
        return !unsaved_;
    }

    void saveIfChanged() {
        std::lock_guard lock(mutex_);
        if (unsaved_) {
            // unsaved_ becomes true only after loadedValues has run, so values_ is already loaded
            // here.
            unsaved_ = !writeDictionary(file_, values_);
        }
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
    // Reads the file at most once. Callers hold mutex_, which is why these cache fields are
    // mutable and const lookups may fill them.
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
    bool unsaved_ = false;
};

namespace {

// One thread that writes changed stores a moment after their first unsaved change, so a burst
// of changes costs one write.
class Autosave {
public:
    static Autosave& shared() {
        static Autosave autosave;
        return autosave;
    }

    ~Autosave() {
        {
            // Once stopping_ is set, both waits return at once, and the loop goes on until
            // pending_ is empty, so stores queued before shutdown are written before the join.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    void schedule(std::weak_ptr<UserDefaults::Impl> store) {
        {
            std::lock_guard lock(mutex_);
            pending_.push_back(std::move(store));
        }
        changed_.notify_all();
    }

private:
    // thread_ is the last member, so the mutex, the condition and the queue exist before the
    // thread starts using them.
    Autosave() : thread_([this] { work(); }) {}

    void work() {
        std::unique_lock lock(mutex_);
        while (!stopping_ || !pending_.empty()) {
            changed_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            // This second wait lets changes made within autosaveDelay join the same batch. A store
            // queued twice is written once, because its second saveIfChanged finds nothing
            // unsaved.
            changed_.wait_for(lock, autosaveDelay, [this] { return stopping_; });
            auto stores = std::exchange(pending_, {});
            // The lock is released while files are written, so set and remove can keep queueing
            // stores meanwhile.
            lock.unlock();
            for (const auto& weakStore : stores) {
                // A store destroyed meanwhile is skipped, since its destructor has already saved
                // it.
                if (const auto store = weakStore.lock()) {
                    store->saveIfChanged();
                }
            }
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::weak_ptr<UserDefaults::Impl>> pending_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace

void UserDefaults::Impl::set(const std::string& key, Value value) {
    {
        std::lock_guard lock(mutex_);
        loadedValues().insert_or_assign(key, std::move(value));
        unsaved_ = true;
    }
    // The store is queued after its lock is released, so the store's lock is never held while the
    // autosave lock is taken.
    Autosave::shared().schedule(weak_from_this());
}

void UserDefaults::Impl::remove(const std::string& key) {
    {
        std::lock_guard lock(mutex_);
        // Removing an absent key changes nothing and schedules no write.
        if (loadedValues().erase(key) == 0) {
            return;
        }
        unsaved_ = true;
    }
    Autosave::shared().schedule(weak_from_this());
}

namespace {

// Stores by file. resetAll retires the current stores instead of destroying them, so a
// reference handed out earlier stays valid (it keeps writing to its old file).
struct Registry {
    std::mutex mutex;
    // Keys are native path strings. unique_ptr keeps each store at a fixed address, so references
    // handed out stay valid as the map grows.
    std::map<std::string, std::unique_ptr<UserDefaults>, std::less<>> stores;
    std::vector<std::unique_ptr<UserDefaults>> retired;
};

Registry& registry() {
    static Registry shared;
    return shared;
}

UserDefaults& storeAt(const fs::path& file) {
    std::lock_guard lock(registry().mutex);
    // The first request for a path inserts an empty slot and fills it; later requests for that
    // path get the same store.
    auto& store = registry().stores[file.native()];
    if (!store) {
        store = std::make_unique<UserDefaults>(file);
    }
    return *store;
}

std::string standardFileName() {
    const std::string identifier = Bundle::main().bundleIdentifier();
    // An identifier with a slash, or "." or "..", could name a file outside the preferences
    // folder, so a fixed name is used instead.
    const bool usable = !identifier.empty() && identifier.find('/') == std::string::npos &&
                        identifier != "." && identifier != "..";
    return (usable ? identifier : "kelvaro") + ".plist";
}

}  // namespace

UserDefaults::UserDefaults(fs::path file) : impl_(std::make_shared<Impl>(std::move(file))) {}

UserDefaults::~UserDefaults() {
    impl_->saveIfChanged();
}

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
        // Each store is saved before it leaves the map. Moving it to retired keeps it alive, and
        // the clear below drops the emptied slots.
        store->impl_->saveIfChanged();
        registry().retired.push_back(std::move(store));
    }
    registry().stores.clear();
}

std::optional<Value> UserDefaults::objectForKey(const std::string& key) const {
    return impl_->lookup(key);
}

bool UserDefaults::boolForKey(const std::string& key) const {
    const auto value = objectForKey(key);
    // A missing key reads as false here, and the integer and double lookups below give 0 likewise.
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
    // Only a value of the requested type is returned; a value of another type gives nullopt, not a
    // conversion.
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
