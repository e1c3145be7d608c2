/*
 * Applies the data fixes of the numbered versions. fixByVersion hands a version to its fix, and
 * the fixes seed missing defaults keys, add a WORKOUT column, call the demo-workout callback, fill
 * empty icons from stored pictures, or point one exercise row at a resource name. Fixes 31, 36 and
 * 41 and fixForExerciseImage open the shared KVDatabase, run their statements and close it again.
 * The icon fill and the picture recompression run their writes inside one inTransaction call, and
 * they start no transaction at all when the first read fails.
 */
#include "core/KVDatabaseFix.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "core/KVConstants.h"
#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "core/KVImageUtility.h"
#include "core/SqlQuote.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"

namespace {

constexpr platform::Size kIconSize{44, 44};
constexpr platform::Size kPictureSize{640, 640};
// Picture texts no longer than this are taken as resource names, and longer ones as encoded
// pictures (see fixNullIcons).
constexpr size_t kLongestResourceName = 199;

// Every name and picture text spliced between single quotes in the statements below passes through
// this.
std::string q(const std::string& text) {
    return SqlQuote::escaped(text);
}

// Writes only when the key holds no object at all, so a value already there, even false, is kept;
// each write is synchronized at once.
void setIfAbsent(platform::UserDefaults& store, const std::string& key, bool value) {
    if (!store.objectForKey(key)) {
        store.setBool(key, value);
        store.synchronize();
    }
}

}  // namespace

KVDatabaseFix& KVDatabaseFix::defaultDatabaseFix() {
    static KVDatabaseFix fix;
    return fix;
}

KVDatabaseFix::KVDatabaseFix() = default;

platform::UserDefaults& KVDatabaseFix::settings() {
    return KVDefaults::standard();
}

platform::UserDefaults& KVDatabaseFix::defaults() {
    return KVDefaults::group();
}

// Any version other than 31, 32, 36 or 41 has no fix and does nothing.
void KVDatabaseFix::fixByVersion(int version) {
    switch (version) {
        case 31:
            fixByVersion31();
            break;
        case 32:
            fixByVersion32();
            break;
        case 36:
            fixByVersion36();
            break;
        case 41:
            fixByVersion41();
            break;
        default:
            break;
    }
}

void KVDatabaseFix::fixByVersion31() {
    setIfAbsent(settings(), "LastBreaktimer", false);
    setIfAbsent(defaults(), "LastBreaktimer", false);
    setIfAbsent(defaults(), "workoutLastLogsSettings", false);
    setIfAbsent(defaults(), "graphRotateSettings", true);
    auto& database = KVDatabase::defaultDatabase();
    database.open();
    database.addColumn("last_breaktimer", "text", "WORKOUT");
    database.close();
}

// Does nothing when there is no group container, when database.sql is not in it, or when no
// callback was handed over.
void KVDatabaseFix::fixByVersion32() {
    const auto container =
        platform::FileLocations::containerForAppGroup(KVConstants::sharedInstance().appGroupID());
    if (!container || !std::filesystem::exists(*container / "database.sql")) {
        return;
    }
    if (insertDemoWorkout) {
        insertDemoWorkout();
    }
}

// Text that does not decode to a picture counts as success, so one such row does not end the
// all_of in fixForExerciseImage. The image is written at 640×640 first, then the icon at 44×44. A
// failed image write skips the icon write, and the false it returns stops the whole batch.
bool KVDatabaseFix::recompressPicture(const KVExerciseImage& exercise) {
    const auto picture = KVImageUtility::pictureFromStoredText(exercise.image);
    if (!picture) {
        return true;
    }
    auto& database = KVDatabase::defaultDatabase();
    const std::string name = q(exercise.name);
    return database.runQuery("UPDATE EXERCISE SET image = '" +
                             q(KVImageUtility::storedPictureText(*picture, kPictureSize)) +
                             "' WHERE name = '" + name + "'") &&
           database.runQuery("UPDATE EXERCISE SET icon = '" +
                             q(KVImageUtility::storedPictureText(*picture, kIconSize)) + "' WHERE name = '" +
                             name + "'");
}

bool KVDatabaseFix::fixByVersion36() {
    auto& database = KVDatabase::defaultDatabase();
    database.open();
    const auto names = database.arrayOfExerciseNameWithNullIconChecked();
    // A failed read of the names gives false without opening a transaction.
    const bool fixed = names && database.inTransaction([&] { return fixNullIcons(*names); });
    database.close();
    return fixed;
}

// Stops at the first failed read or write and returns false, so the remaining names are not
// touched and fixByVersion36 reports the failure.
bool KVDatabaseFix::fixNullIcons(const std::vector<std::string>& names) {
    auto& database = KVDatabase::defaultDatabase();
    for (const auto& name : names) {
        const auto stored = database.runStringSingleSelectionQueryChecked(
            "SELECT image FROM EXERCISE WHERE name == '" + q(name) + "'");
        if (stored.failed()) {
            return false;
        }
        const auto& picture = *stored;
        // A NULL image leaves nothing to make an icon from; the name is skipped and does not count
        // as a failure.
        if (!picture) {
            continue;
        }
        std::optional<std::string> icon = picture;
        // For example, a 13-character resource name is copied as the icon unchanged. A
        // 5000-character stored picture is decoded and written again at 44×44; if it does not
        // decode, icon becomes nullopt and no write is made.
        if (picture->size() > kLongestResourceName) {
            const auto decoded = KVImageUtility::pictureFromStoredText(*picture);
            icon = decoded ? std::optional(KVImageUtility::storedPictureText(*decoded, kIconSize))
                           : std::nullopt;
        }
        if (icon && !database.runQuery("UPDATE EXERCISE SET icon = '" + q(*icon) + "' WHERE name = '" +
                                       q(name) + "'")) {
            return false;
        }
    }
    return true;
}

bool KVDatabaseFix::fixByVersion41() {
    auto& database = KVDatabase::defaultDatabase();
    database.open();
    const bool fixed = database.runQuery(
        "UPDATE EXERCISE SET image = 'Single-Leg-Squat-Barbell', icon = 'Single-Leg-Squat-Barbell' WHERE id "
        "= "
        "'1000235'");
    database.close();
    return fixed;
}

bool KVDatabaseFix::fixForExerciseImage() {
    auto& database = KVDatabase::defaultDatabase();
    database.open();
    const auto exercises = database.arrayOfExerciseImageChecked();
    // The transaction's result alone is returned; rebuild runs afterwards whether or not it
    // succeeded, before the close.
    const bool fixed = exercises && database.inTransaction([&] {
        return std::all_of(exercises->begin(), exercises->end(),
                           [this](const KVExerciseImage& exercise) { return recompressPicture(exercise); });
    });
    database.rebuild();
    database.close();
    return fixed;
}
