/*
 * Keeps each service's items as one XML property list named after the service. The folder is
 * either chosen with setFolder or derived from the data directory. Every read loads the whole file
 * and picks one key. Every write loads it, changes one key and writes a fresh private file in its
 * place through FileContents::replace. One process-wide mutex guards both the chosen folder and
 * these file accesses.
 */
#include "platform/services/Keychain.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kItemsExtension = ".plist";

std::mutex& keychainMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<fs::path>& chosenFolder() {
    static std::optional<fs::path> folder;
    return folder;
}

// A service name becomes a file name: letters, digits, ".", "-" and "_" stay, every other byte
// is written as "%XX", so no name can point outside the folder.
std::string fileNameFor(const std::string& service) {
    static const char* hex = "0123456789ABCDEF";
    std::string name;
    for (const unsigned char character : service) {
        // A leading "." is escaped too, so no item file starts with a dot. "%" is itself escaped,
        // which keeps the mapping reversible. Example: "a/b" becomes "a%2Fb.plist", and serviceFor
        // turns "a%2Fb" back into "a/b".
        if (std::isalnum(character) || character == '-' || character == '_' ||
            (character == '.' && !name.empty())) {
            name += static_cast<char>(character);
        } else {
            name += '%';
            name += hex[character >> 4];
            name += hex[character & 0xf];
        }
    }
    return name + kItemsExtension;
}

std::string serviceFor(const std::string& fileStem) {
    std::string service;
    for (std::size_t index = 0; index < fileStem.size(); ++index) {
        if (fileStem[index] == '%' && index + 2 < fileStem.size()) {
            service += static_cast<char>(std::stoi(fileStem.substr(index + 1, 2), nullptr, 16));
            index += 2;
        } else {
            service += fileStem[index];
        }
    }
    return service;
}

bool ensurePrivateFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        return false;
    }
    // The mode is set to 0700 even when the folder already existed.
    return ::chmod(folder.c_str(), S_IRWXU) == 0;
}

bool writePrivateFile(const fs::path& file, const std::string& bytes) {
    // O_EXCL makes the open fail when the temporary path already exists, rather than writing
    // through it. The 0600 mode applies to the new file.
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor < 0) {
        return false;
    }
    std::size_t written = 0;
    // write may take fewer bytes than asked, so the loop repeats until all are out. An error or a
    // zero return gives up.
    while (written < bytes.size()) {
        const ssize_t step = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (step <= 0) {
            ::close(descriptor);
            return false;
        }
        written += static_cast<std::size_t>(step);
    }
    // The file is synced before it is closed, so its bytes are on disk before it takes the old
    // file's place. Either failure answers false.
    const bool synced = ::fsync(descriptor) == 0;
    return ::close(descriptor) == 0 && synced;
}

// A missing file, an unparseable file, or one whose root is no dictionary reads as empty. The next
// write then starts from only the new item.
Dictionary readItems(const fs::path& file) {
    const auto bytes = FileContents::read(file);
    if (!bytes) {
        return {};
    }
    const auto value = PropertyList::valueFromBytes(std::string(bytes->begin(), bytes->end()));
    const auto* items = value ? value->asDictionary() : nullptr;
    return items ? *items : Dictionary{};
}

}  // namespace

Keychain::Keychain(std::string service) : service_(std::move(service)) {}

void Keychain::setFolder(const fs::path& folder) {
    std::lock_guard lock(keychainMutex());
    // An empty path clears the choice, so folder() derives the default again.
    chosenFolder() = folder.empty() ? std::nullopt : std::optional(folder);
}

fs::path Keychain::folder() {
    {
        std::lock_guard lock(keychainMutex());
        if (chosenFolder()) {
            return *chosenFolder();
        }
    }
    // Example: "/var/app/data/" has an empty file name, so its parent "/var/app/data" is used and
    // the folder becomes "/var/app/data-keychain".
    fs::path data = FileLocations::dataDirectoryName().lexically_normal();
    if (data.filename().empty()) {
        data = data.parent_path();
    }
    return data.parent_path() / (data.filename().string() + "-keychain");
}

fs::path Keychain::file() const {
    return folder() / fileNameFor(service_);
}

Dictionary Keychain::items() const {
    // The path is found before locking because file() calls folder(), which takes the same
    // non-recursive mutex. setValue follows the same order.
    const fs::path source = file();
    std::lock_guard lock(keychainMutex());
    return readItems(source);
}

std::optional<std::string> Keychain::stringForKey(const std::string& key) const {
    const Dictionary all = items();
    const auto found = all.find(key);
    // A missing key and a key holding another kind of value both answer nullopt.
    const auto* text = found == all.end() ? nullptr : found->second.asString();
    return text ? std::optional(*text) : std::nullopt;
}

bool Keychain::setString(const std::string& value, const std::string& key) {
    return setValue(key, Value(value));
}

std::optional<std::vector<std::string>> Keychain::stringArrayForKey(const std::string& key) const {
    const Dictionary all = items();
    const auto found = all.find(key);
    const auto* list = found == all.end() ? nullptr : found->second.asList();
    if (!list) {
        return std::nullopt;
    }
    std::vector<std::string> texts;
    for (const auto& entry : *list) {
        const auto* text = entry.asString();
        // One non-text entry makes the whole list nullopt.
        if (!text) {
            return std::nullopt;
        }
        texts.push_back(*text);
    }
    return texts;
}

bool Keychain::setStringArray(const std::vector<std::string>& value, const std::string& key) {
    return setValue(key, Value(List(value.begin(), value.end())));
}

std::optional<Data> Keychain::dataForKey(const std::string& key) const {
    const Dictionary all = items();
    const auto found = all.find(key);
    const auto* data = found == all.end() ? nullptr : found->second.asData();
    return data ? std::optional(*data) : std::nullopt;
}

bool Keychain::setData(const Data& value, const std::string& key) {
    return setValue(key, Value(value));
}

bool Keychain::removeItemForKey(const std::string& key) {
    return setValue(key, std::nullopt);
}

bool Keychain::setValue(const std::string& key, std::optional<Value> value) {
    const fs::path target = file();
    std::lock_guard lock(keychainMutex());
    if (!ensurePrivateFolder(target.parent_path())) {
        return false;
    }
    Dictionary all = readItems(target);
    if (value) {
        all[key] = std::move(*value);
    } else if (all.erase(key) == 0) {
        return true;
    }
    const std::string bytes = PropertyList::xmlFromValue(Value(std::move(all)));
    return FileContents::replace(
        target, [&bytes](const fs::path& temporary) { return writePrivateFile(temporary, bytes); });
}

std::vector<std::string> Keychain::services() {
    std::vector<std::string> names;
    std::error_code error;
    // The error code keeps a missing folder from throwing; the loop then yields no services.
    for (const auto& entry : fs::directory_iterator(folder(), error)) {
        // Names starting with "." are skipped; fileNameFor never produces one.
        if (entry.path().extension() == kItemsExtension && entry.path().filename().string()[0] != '.') {
            names.push_back(serviceFor(entry.path().stem().string()));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace platform
