/*
 * Writes each share into a filling folder beside its final one and renames it into place once the
 * activity type and every item are written. shares lists the folders and reads each one back with
 * its items sorted, so it finds only whole shares. A failed write removes the filling folder and
 * rethrows.
 */
#include "platform/services/SharedItemsOutbox.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <system_error>

#include "platform/foundation/Clock.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileLocations.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kActivityFile = "activity.txt";

void writeBytes(const fs::path& file, const void* bytes, std::size_t size) {
    std::error_code error;
    if (!FileContents::write(file, std::string_view(static_cast<const char*>(bytes), size), error)) {
        throw fs::filesystem_error("cannot write the shared item", file, error);
    }
}

void writeText(const fs::path& file, const std::string& text) {
    writeBytes(file, text.data(), text.size());
}

std::string extensionOf(ActivityItem::Kind kind) {
    switch (kind) {
        case ActivityItem::Kind::Image:
            return ".png";
        case ActivityItem::Kind::URL:
            return ".url";
        case ActivityItem::Kind::Text:
            break;
    }
    return ".txt";
}

void writeItem(const fs::path& file, const ActivityItem& item) {
    // An image item without an image is written as its text.
    if (item.kind == ActivityItem::Kind::Image && item.image) {
        const Data png = item.image->pngData();
        writeBytes(file, png.data(), png.size());
    } else {
        writeText(file, item.text);
    }
}

// "20261213-142232-0007": folders sort by the time they were written.
std::string folderName() {
    // The counter is shared by all calls; % 10000 keeps the number four digits wide, and write
    // asks again when a name is already taken.
    static std::atomic<unsigned> counter{0};
    const auto seconds = static_cast<std::time_t>(Clock::now().secondsSince1970);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    char number[16];
    std::snprintf(number, sizeof number, "-%04u", counter++ % 10000);
    return std::string(stamp) + number;
}

bool isItemFile(const fs::path& file) {
    const std::string name = file.filename().string();
    // Item files are the ones whose names start with a digit; activity.txt and anything else are
    // skipped.
    return name != kActivityFile && !name.empty() && std::isdigit(static_cast<unsigned char>(name[0]));
}

// "10.txt" after "9.png".
bool inItemOrder(const fs::path& left, const fs::path& right) {
    // stoi reads the leading digits and stops at the dot, so the order is numeric rather than by
    // text; isItemFile makes sure a digit leads.
    return std::stoi(left.filename().string()) < std::stoi(right.filename().string());
}

}  // namespace

fs::path SharedItemsOutbox::folder() {
    return FileLocations::dataDirectory() / "Outbox" / "Shared";
}

SharedItems SharedItemsOutbox::write(const std::string& activityType,
                                     const std::vector<ActivityItem>& items) {
    fs::create_directories(folder());
    std::string name = folderName();
    // Each call to folderName takes the next counter value, so a name that is already taken is
    // replaced by the next number.
    while (fs::exists(folder() / name)) {
        name = folderName();
    }
    SharedItems share{folder() / name, activityType, {}};
    const fs::path partial = FileContents::temporaryFor(share.folder, kFillingMark);
    try {
        fs::create_directory(partial);
        writeText(partial / kActivityFile, activityType);
        for (std::size_t index = 0; index < items.size(); ++index) {
            const std::string file = std::to_string(index + 1) + extensionOf(items[index].kind);
            writeItem(partial / file, items[index]);
            // The final path is recorded, which becomes valid once the rename below has moved the
            // folder.
            share.files.push_back(share.folder / file);
        }
        fs::rename(partial, share.folder);
    } catch (const fs::filesystem_error&) {
        // Only filesystem errors are caught, which is what writeBytes throws; the cleanup ignores
        // its own errors so that the first error is the one rethrown.
        std::error_code ignored;
        fs::remove_all(partial, ignored);
        throw;
    }
    return share;
}

std::vector<SharedItems> SharedItemsOutbox::shares() {
    std::vector<SharedItems> all;
    std::error_code error;
    // The error_code overload makes a missing Outbox folder yield an empty list instead of
    // throwing.
    for (const auto& entry : fs::directory_iterator(folder(), error)) {
        if (!entry.is_directory() || entry.path().filename().string().starts_with(".")) {
            continue;
        }
        const auto activity = FileContents::read(entry.path() / kActivityFile);
        // A share without a readable activity.txt is still listed, with an empty type.
        SharedItems share{entry.path(), activity ? std::string(activity->begin(), activity->end()) : "", {}};
        for (const auto& file : fs::directory_iterator(entry.path(), error)) {
            if (isItemFile(file.path())) {
                share.files.push_back(file.path());
            }
        }
        std::sort(share.files.begin(), share.files.end(), inItemOrder);
        all.push_back(std::move(share));
    }
    // Folder names are fixed-width UTC time stamps, so path order is oldest first.
    std::sort(all.begin(), all.end(),
              [](const SharedItems& left, const SharedItems& right) { return left.folder < right.folder; });
    return all;
}

}  // namespace platform
