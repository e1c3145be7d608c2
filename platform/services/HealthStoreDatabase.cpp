/*
 * Keeps health objects, authorisation statuses and the availability flag in one SQLite file
 * through a process-wide instance. shared() opens the file of the current data directory and
 * creates the tables; each public method locks the instance mutex, prepares a Statement, binds and
 * steps it. Every object is one row of the objects table, with columns for either a quantity
 * sample or a workout, rebuilt by objectFromRow; its anchor is the row id. select is the one read
 * path for object lists.
 */
#include "platform/services/HealthStoreDatabase.h"

#include <nlohmann/json.hpp>
#include <variant>

#include "platform/foundation/FileLocations.h"
#include "platform/services/HealthQuantitySample.h"
#include "platform/services/HealthWorkout.h"
#include "platform/services/SQLiteRegularFiles.h"

namespace platform {

namespace {

using nlohmann::json;

// AUTOINCREMENT stops SQLite reusing a row id even after deletions, so anchors only grow;
// workout_uuid names the workout a sample was added to, and the (type, anchor) index serves
// anchored reads by type.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS settings (name TEXT PRIMARY KEY, value INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS authorization (type TEXT PRIMARY KEY, status INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS objects (
  anchor INTEGER PRIMARY KEY AUTOINCREMENT,
  uuid TEXT NOT NULL UNIQUE,
  type TEXT NOT NULL,
  start REAL NOT NULL,
  end REAL NOT NULL,
  source TEXT NOT NULL,
  metadata TEXT NOT NULL,
  value REAL,
  unit TEXT,
  activity INTEGER,
  duration REAL,
  energy_kcal REAL,
  distance_m REAL,
  workout_uuid TEXT);
CREATE INDEX IF NOT EXISTS objects_by_type ON objects (type, anchor);
CREATE INDEX IF NOT EXISTS objects_by_workout ON objects (workout_uuid);
)";

// Column positions here are the indices objectFromRow reads, 0 for anchor up to 12 for distance_m;
// the trailing space lets a WHERE clause be appended directly.
constexpr const char* kColumns =
    "SELECT anchor, uuid, type, start, end, source, metadata, value, unit, activity, duration, energy_kcal, "
    "distance_m FROM objects ";

// One prepared statement, finalised on scope exit; binds by position from 1. A statement that
// cannot be prepared (the file could not be made) binds nothing, steps to an error and reads as
// empty.
class Statement {
public:
    // On a failed prepare the pointer is finalised and cleared, leaving every later call to work
    // on a null statement.
    Statement(sqlite3* connection, const std::string& sql) {
        if (sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement_);
            statement_ = nullptr;
        }
    }
    bool isPrepared() const { return statement_ != nullptr; }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary such as a returned
        // identifier may be destroyed right after binding.
        sqlite3_bind_text(statement_, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, double value) {
        sqlite3_bind_double(statement_, index, value);
        return *this;
    }
    Statement& bind(int index, std::int64_t value) {
        sqlite3_bind_int64(statement_, index, value);
        return *this;
    }
    // An empty optional binds SQL NULL, which optionalReal reads back as no value.
    Statement& bind(int index, const std::optional<double>& value) {
        if (value) {
            return bind(index, *value);
        }
        sqlite3_bind_null(statement_, index);
        return *this;
    }
    int step() { return sqlite3_step(statement_); }
    bool isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
    double real(int column) const { return sqlite3_column_double(statement_, column); }
    std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
    // A NULL column yields an empty string rather than a null pointer.
    std::string text(int column) const {
        const auto* bytes = sqlite3_column_text(statement_, column);
        return bytes ? reinterpret_cast<const char*>(bytes) : "";
    }
    std::optional<double> optionalReal(int column) const {
        return isNull(column) ? std::nullopt : std::optional<double>(real(column));
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

// Metadata keeps texts, booleans and numbers; other values are not stored.
std::string metadataText(const Dictionary& metadata) {
    json object = json::object();
    for (const auto& [key, value] : metadata) {
        // The checks run in the same order as metadataFromText's, so each stored value comes back
        // as the same kind.
        if (value.isBool()) {
            object[key] = value.boolValue();
        } else if (value.isInteger()) {
            object[key] = value.integerValue();
        } else if (value.isDouble()) {
            object[key] = value.doubleValue();
        } else if (const auto* text = value.asString()) {
            object[key] = *text;
        }
    }
    return object.dump();
}

Dictionary metadataFromText(const std::string& text) {
    Dictionary metadata;
    // Shortcut for the text metadataText writes for empty metadata.
    if (text == "{}") {
        return metadata;
    }
    // Parsing without exceptions: malformed text yields a discarded value, which is not an object,
    // so the metadata comes back empty.
    const json object = json::parse(text, nullptr, false);
    if (!object.is_object()) {
        return metadata;
    }
    for (const auto& [key, value] : object.items()) {
        if (value.is_boolean()) {
            metadata[key] = value.get<bool>();
        } else if (value.is_number_integer()) {
            metadata[key] = value.get<std::int64_t>();
        } else if (value.is_number()) {
            metadata[key] = value.get<double>();
        } else if (value.is_string()) {
            metadata[key] = value.get<std::string>();
        }
    }
    return metadata;
}

std::optional<HealthQuantity> quantityOrNone(const std::optional<double>& value, const HealthUnit& unit) {
    return value ? std::optional<HealthQuantity>(HealthQuantity(unit, *value)) : std::nullopt;
}

// Workouts store energy in kilocalories and distance in metres whatever unit the quantity was made
// in; a quantity of another dimension makes doubleValueForUnit throw.
std::optional<double> valueOrNone(const std::optional<HealthQuantity>& quantity, const HealthUnit& unit) {
    return quantity ? std::optional<double>(quantity->doubleValueForUnit(unit)) : std::nullopt;
}

std::shared_ptr<HealthObject> objectFromRow(const Statement& row) {
    // A row whose type text is none of the four identifiers yields null, which select leaves out.
    const auto type = HealthObjectType::fromIdentifier(row.text(2));
    if (!type) {
        return nullptr;
    }
    const Date start{row.real(3)};
    const Date end{row.real(4)};
    Dictionary metadata = metadataFromText(row.text(6));
    std::shared_ptr<HealthObject> object;
    if (type->isWorkoutType()) {
        // Columns 9 to 12 hold the activity raw value, duration, energy in kilocalories and
        // distance in metres; NULL energy or distance becomes no quantity.
        object = std::make_shared<HealthWorkout>(
            HealthWorkout::activityTypeFromRawValue(static_cast<long>(row.integer(9))), start, end,
            row.real(10), quantityOrNone(row.optionalReal(11), HealthUnit::kilocalorie()),
            quantityOrNone(row.optionalReal(12), HealthUnit::meter()), std::move(metadata), row.text(1));
    } else {
        // The unit is parsed back from the text insert stored; an unknown unit skips the row.
        const auto unit = HealthUnit::fromString(row.text(8));
        if (!unit) {
            return nullptr;
        }
        object = std::make_shared<HealthQuantitySample>(*type, HealthQuantity(*unit, row.real(7)), start, end,
                                                        std::move(metadata), row.text(1));
    }
    // Anchor and source are set after construction because neither constructor takes them.
    object->setAnchor(row.integer(0));
    object->setSourceBundleIdentifier(row.text(5));
    return object;
}

}  // namespace

HealthStoreDatabase::HealthStoreDatabase(const std::filesystem::path& file) {
    std::error_code error;
    // The error_code form does not throw; if the directory cannot be made, the open below fails.
    std::filesystem::create_directories(file.parent_path(), error);
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                       SQLiteRegularFiles::vfsName());
    // sqlite3_open_v2 can return a handle even when it fails; it goes into connection_ first so
    // the reset below drops it, leaving a null connection on which every Statement fails to
    // prepare.
    connection_.reset(raw);
    if (opened != SQLITE_OK) {
        connection_.reset();
        return;
    }
    // A locked file is waited on for up to 2000 ms before a statement fails with SQLITE_BUSY,
    // since several connections can share the file.
    sqlite3_busy_timeout(raw, 2000);
    // Write-ahead logging: a saved sample costs one append, and a crash loses at most the last one.
    sqlite3_exec(raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // kSchema uses IF NOT EXISTS, so running it on every open keeps existing tables and rows.
    createTables();
}

std::filesystem::path HealthStoreDatabase::defaultFile() {
    return FileLocations::dataDirectoryName() / "Health" / "healthstore.sqlite";
}

std::shared_ptr<HealthStoreDatabase> HealthStoreDatabase::shared() {
    static std::mutex mutex;
    static std::shared_ptr<HealthStoreDatabase> database;
    static std::filesystem::path openedFile;
    std::lock_guard lock(mutex);
    const auto file = defaultFile();
    // The instance is replaced when the data directory changes; callers still holding the old
    // shared_ptr keep the old file open until they release it.
    if (!database || openedFile != file) {
        database = std::make_shared<HealthStoreDatabase>(file);
        openedFile = file;
    }
    return database;
}

void HealthStoreDatabase::createTables() {
    sqlite3_exec(connection_.get(), kSchema, nullptr, nullptr, nullptr);
}

bool HealthStoreDatabase::isAvailable() {
    std::lock_guard lock(mutex_);
    Statement statement(connection_.get(), "SELECT value FROM settings WHERE name = 'available'");
    // No row means available, so a fresh file reports true until setAvailable(false) stores 0; an
    // unprepared statement reports false.
    return statement.isPrepared() && (statement.step() != SQLITE_ROW || statement.integer(0) != 0);
}

void HealthStoreDatabase::setAvailable(bool available) {
    std::lock_guard lock(mutex_);
    Statement statement(connection_.get(),
                        "INSERT OR REPLACE INTO settings (name, value) VALUES ('available', ?)");
    // name is the primary key, so INSERT OR REPLACE keeps a single 'available' row.
    statement.bind(1, std::int64_t{available ? 1 : 0}).step();
}

HealthAuthorizationStatus HealthStoreDatabase::status(const HealthObjectType& type) {
    std::lock_guard lock(mutex_);
    Statement statement(connection_.get(), "SELECT status FROM authorization WHERE type = ?");
    statement.bind(1, type.identifier());
    if (statement.step() != SQLITE_ROW) {
        return HealthAuthorizationStatus::NotDetermined;
    }
    // The values are the enum's raw values written by setStatus; any other number reads as not
    // determined.
    switch (statement.integer(0)) {
        case 1:
            return HealthAuthorizationStatus::SharingDenied;
        case 2:
            return HealthAuthorizationStatus::SharingAuthorized;
        default:
            return HealthAuthorizationStatus::NotDetermined;
    }
}

void HealthStoreDatabase::setStatus(const HealthObjectType& type, HealthAuthorizationStatus status) {
    std::lock_guard lock(mutex_);
    Statement statement(connection_.get(),
                        "INSERT OR REPLACE INTO authorization (type, status) VALUES (?, ?)");
    statement.bind(1, type.identifier()).bind(2, static_cast<std::int64_t>(status)).step();
}

bool HealthStoreDatabase::insert(HealthObject& object, const std::string& workoutUUID) {
    std::lock_guard lock(mutex_);
    Statement statement(
        connection_.get(),
        "INSERT INTO objects (uuid, type, start, end, source, metadata, value, unit, activity, "
        "duration, energy_kcal, distance_m, workout_uuid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, NULLIF(?, ''))");
    statement.bind(1, object.uuid())
        .bind(2, object.sampleType().identifier())
        .bind(3, object.startDate().secondsSince1970)
        .bind(4, object.endDate().secondsSince1970)
        .bind(5, object.sourceBundleIdentifier())
        .bind(6, metadataText(object.metadata()))
        .bind(13, workoutUUID);
    // Parameters left unbound stay NULL: a sample leaves 9 to 12 empty and a workout leaves 7 and
    // 8 empty.
    if (const auto* sample = dynamic_cast<const HealthQuantitySample*>(&object)) {
        // Reading the quantity in its own unit returns the stored amount unchanged; the unit
        // string beside it is what HealthUnit::fromString parses on reading.
        statement.bind(7, sample->quantity().doubleValueForUnit(sample->quantity().unit()))
            .bind(8, sample->quantity().unit().unitString());
    } else if (const auto* workout = dynamic_cast<const HealthWorkout*>(&object)) {
        statement.bind(9, static_cast<std::int64_t>(workout->workoutActivityType()))
            .bind(10, workout->duration())
            .bind(11, valueOrNone(workout->totalEnergyBurned(), HealthUnit::kilocalorie()))
            .bind(12, valueOrNone(workout->totalDistance(), HealthUnit::meter()));
    }
    // A duplicate uuid breaks the UNIQUE constraint and fails here, leaving the object's anchor as
    // it was.
    if (statement.step() != SQLITE_DONE) {
        return false;
    }
    // The new row id becomes the anchor, read under the same lock as the insert.
    object.setAnchor(sqlite3_last_insert_rowid(connection_.get()));
    return true;
}

bool HealthStoreDatabase::remove(const std::string& uuid) {
    std::lock_guard lock(mutex_);
    // Deleting a workout's uuid also deletes every sample whose workout_uuid names it.
    Statement statement(connection_.get(), "DELETE FROM objects WHERE uuid = ? OR workout_uuid = ?");
    // True only when the statement ran and removed at least one row, so an unknown uuid gives
    // false.
    return statement.bind(1, uuid).bind(2, uuid).step() == SQLITE_DONE &&
           sqlite3_changes(connection_.get()) > 0;
}

std::vector<std::shared_ptr<HealthObject>> HealthStoreDatabase::objects(const HealthObjectType& type,
                                                                        std::int64_t afterAnchor,
                                                                        std::size_t limit) {
    // A limit of 0 adds no LIMIT clause. Example: anchors 1 to 5 of the type, afterAnchor 3 and
    // limit 1 give "... ORDER BY anchor LIMIT 1", which returns the object with anchor 4.
    const std::string limitText = limit == 0 ? "" : " LIMIT " + std::to_string(limit);
    return select("WHERE type = ? AND anchor > ? ORDER BY anchor" + limitText, type.identifier(),
                  afterAnchor);
}

std::vector<std::shared_ptr<HealthObject>> HealthStoreDatabase::samplesOfWorkout(
    const std::string& workoutUUID) {
    // anchor > 0 matches every stored row and fills the integer parameter that select always
    // binds.
    return select("WHERE workout_uuid = ? AND anchor > ? ORDER BY anchor", workoutUUID, 0);
}

std::size_t HealthStoreDatabase::count(const HealthObjectType& type) {
    std::lock_guard lock(mutex_);
    Statement statement(connection_.get(), "SELECT COUNT(*) FROM objects WHERE type = ?");
    statement.bind(1, type.identifier()).step();
    return static_cast<std::size_t>(statement.integer(0));
}

std::vector<std::shared_ptr<HealthObject>> HealthStoreDatabase::select(const std::string& where,
                                                                       const std::string& first,
                                                                       std::int64_t second) {
    std::lock_guard lock(mutex_);
    // Values reach the clause only through the two bound parameters, a text then an integer, so
    // each caller's clause must use exactly those two placeholders in that order.
    Statement statement(connection_.get(), kColumns + where);
    statement.bind(1, first).bind(2, second);
    std::vector<std::shared_ptr<HealthObject>> found;
    while (statement.step() == SQLITE_ROW) {
        // Rows that cannot be rebuilt are left out and the loop goes on to the next row.
        if (auto object = objectFromRow(statement)) {
            found.push_back(std::move(object));
        }
    }
    return found;
}

}  // namespace platform
