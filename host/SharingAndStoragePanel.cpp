/*
 * Builds the developer panel's JSON picture of sharing, keychain, cloud drive, store sheet,
 * other-application queries and locale formatting by reading each platform service, and applies a
 * SharingAndStorageAction back to the cloud drive, reachability and store sheet. state() puts
 * together one section per helper, each read fresh on every call. perform() touches only the
 * settings whose optionals are set, so an action parsed from a partial body leaves every other
 * setting as it was.
 */
#include "host/SharingAndStoragePanel.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/LocaleData.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/services/CloudDrive.h"
#include "platform/services/ExternalApplications.h"
#include "platform/services/Keychain.h"
#include "platform/services/KeyedArchive.h"
#include "platform/services/Reachability.h"
#include "platform/services/SharedItemsOutbox.h"
#include "platform/services/SocialComposer.h"
#include "platform/services/StoreProductViewController.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Shared text files are shown up to this many bytes; longer ones are cut off.
constexpr std::uintmax_t kShownTextBytes = 2000;

std::string shownText(const fs::path& file) {
    const auto bytes = platform::FileContents::read(file);
    // A file that cannot be read shows as empty text rather than failing the whole state.
    if (!bytes) {
        return "";
    }
    // Takes the first min(size, 2000) bytes: a 5000-byte file yields 2000, a 300-byte file all
    // 300.
    return std::string(bytes->begin(), bytes->begin() + static_cast<long>(std::min<std::uintmax_t>(
                                                            bytes->size(), kShownTextBytes)));
}

json sharedItem(const fs::path& file) {
    const std::string extension = file.extension().string();
    json item{{"file", file.string()}};
    if (extension == ".png") {
        // With the error_code overload a missing file does not throw; its size then shows as the
        // standard error value, uintmax_t(-1).
        std::error_code error;
        item["kind"] = "image";
        item["bytes"] = fs::file_size(file, error);
    } else {
        // Only .png counts as an image and .url as a link; any other extension, or none, is read
        // as text.
        item["kind"] = extension == ".url" ? "url" : "text";
        item["text"] = shownText(file);
    }
    return item;
}

json sharingState() {
    json shares = json::array();
    for (const auto& share : platform::SharedItemsOutbox::shares()) {
        json items = json::array();
        for (const auto& file : share.files) {
            items.push_back(sharedItem(file));
        }
        shares.push_back(
            {{"activityType", share.activityType}, {"folder", share.folder.string()}, {"items", items}});
    }
    return shares;
}

// A keyed archive of a date shows as the date; other data as its size.
json keychainValue(const platform::Value& value) {
    // Tried in order string, list, data; list entries that are not strings show as empty text.
    if (const auto* text = value.asString()) {
        return {{"kind", "text"}, {"text", *text}};
    }
    if (const auto* list = value.asList()) {
        json texts = json::array();
        for (const auto& entry : *list) {
            texts.push_back(entry.stringValue().value_or(""));
        }
        return {{"kind", "list"}, {"texts", texts}};
    }
    const auto* data = value.asData();
    // Data is tried as a keyed archive; an archived date shows its seconds since 1970, anything
    // else falls through to the byte count, and a value of no known kind counts 0 bytes.
    const auto archived = data ? platform::KeyedArchive::unarchiveValueWithData(*data) : std::nullopt;
    if (archived && archived->asDate()) {
        return {{"kind", "date"}, {"date", archived->asDate()->secondsSince1970}};
    }
    return {{"kind", "data"}, {"bytes", data ? data->size() : 0}};
}

json keychainState() {
    json services = json::array();
    for (const auto& service : platform::Keychain::services()) {
        json items = json::object();
        for (const auto& [key, value] : platform::Keychain(service).items()) {
            items[key] = keychainValue(value);
        }
        services.push_back({{"service", service}, {"items", items}});
    }
    return {{"folder", platform::Keychain::folder().string()}, {"services", services}};
}

json cloudItems(const fs::path& container) {
    json items = json::array();
    // With the error_code overload a container that cannot be opened gives an empty list rather
    // than an exception.
    std::error_code error;
    const auto& drive = platform::CloudDrive::defaultDrive();
    for (const auto& entry : fs::recursive_directory_iterator(container, error)) {
        if (entry.is_regular_file()) {
            // Names are relative to the container with forward slashes, matching what itemName
            // accepts; a file whose download state is unknown shows as not downloaded.
            items.push_back({{"item", entry.path().lexically_relative(container).generic_string()},
                             {"downloaded", drive.isDownloaded(entry.path()).value_or(false)}});
        }
    }
    return items;
}

json cloudState() {
    const auto& drive = platform::CloudDrive::defaultDrive();
    const fs::path container = platform::CloudDrive::containerDirectory();
    return {{"available", drive.isAvailable()},
            {"signedIn", drive.isSignedIn()},
            {"reachable", platform::Reachability::isReachable()},
            {"container", container.string()},
            {"items", cloudItems(container)},
            {"downloadsStarted", drive.downloadsStarted()}};
}

json storeSheetState() {
    json loads = json::array();
    for (const auto& load : platform::StoreProductViewController::loads()) {
        loads.push_back({{"itemIdentifier", load.itemIdentifier},
                         {"loaded", load.loaded},
                         {"date", load.date.secondsSince1970}});
    }
    return {{"loadsFail", platform::StoreProductViewController::loadsFail()}, {"loads", loads}};
}

json otherApplicationsState() {
    json queries = json::array();
    for (const auto& query : platform::ExternalApplications::queries()) {
        queries.push_back({{"address", query.address}, {"canOpen", query.answer}});
    }
    return {{"canOpenURL", queries}, {"socialComposers", platform::SocialComposer::availabilityQueries()}};
}

json localeState() {
    const platform::Locale locale = platform::Locale::current();
    const auto now = platform::Clock::now();
    platform::NumberFormatter numbers(locale);
    numbers.setMaximumFractionDigits(2);
    // "LLLL" asks for the stand-alone month name, which some languages write differently from the
    // month inside a full date; the sample 1234.565 is written with at most two fraction digits in
    // the current locale's style.
    return {
        {"identifier", locale.identifier},
        {"firstWeekday", platform::LocaleData::forIdentifier(locale.identifier).firstWeekday},
        {"decimalSeparator", locale.decimalSeparator},
        {"fullDate", platform::DateFormatter::withStyles(platform::DateFormatterStyle::Full,
                                                         platform::DateFormatterStyle::None,
                                                         platform::TimeZone::local(), locale)
                         .stringFromDate(now)},
        {"month", platform::DateFormatter("LLLL", platform::TimeZone::local(), locale).stringFromDate(now)},
        {"number", numbers.stringFromNumber(1234.565)}};
}

}  // namespace

json SharingAndStoragePanel::state() {
    return {{"sharing", sharingState()},
            {"keychain", keychainState()},
            {"cloud", cloudState()},
            {"storeSheet", storeSheetState()},
            {"otherApplications", otherApplicationsState()},
            {"locale", localeState()}};
}

// Applies only the fields that are set, in a fixed order: drive availability, sign-in,
// reachability, download status, then the store sheet; downloaded true marks the item Current and
// false NotDownloaded.
void SharingAndStoragePanel::perform(const SharingAndStorageAction& action) {
    auto& drive = platform::CloudDrive::defaultDrive();
    if (action.cloudAvailable) {
        drive.setAvailable(*action.cloudAvailable);
    }
    if (action.cloudSignedIn) {
        drive.setSignedIn(*action.cloudSignedIn);
    }
    if (action.networkReachable) {
        platform::Reachability::setReachable(*action.networkReachable);
    }
    if (action.downloadStatus) {
        drive.setDownloadStatus(action.downloadStatus->item,
                                action.downloadStatus->downloaded
                                    ? platform::CloudDownloadStatus::Current
                                    : platform::CloudDownloadStatus::NotDownloaded);
    }
    if (action.storeLoadsFail) {
        platform::StoreProductViewController::setLoadsFail(*action.storeLoadsFail);
    }
}
