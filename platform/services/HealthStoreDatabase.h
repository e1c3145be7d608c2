#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/HealthAuthorizationStatus.h"
#include "platform/services/HealthObject.h"

namespace platform {

// The health store's SQLite file: whether health data is available, the authorisation of each
// type, and the saved samples and workouts with their anchors (which only grow; AUTOINCREMENT
// never reuses one). Safe to use from any thread: one connection behind a lock.
class HealthStoreDatabase {
public:
    // Opens (creating when needed) the file. Where it cannot be made (a full disk), health data is
    // not available: nothing is stored and every read finds nothing.
    explicit HealthStoreDatabase(const std::filesystem::path& file);
    // The database under the current data directory, opened again when that directory changed.
    static std::shared_ptr<HealthStoreDatabase> shared();
    static std::filesystem::path defaultFile();

    bool isAvailable();
    void setAvailable(bool available);
    HealthAuthorizationStatus status(const HealthObjectType& type);
    void setStatus(const HealthObjectType& type, HealthAuthorizationStatus status);

    // Stores the object (and gives it its anchor); a sample added to a workout names it. False
    // when the statement failed.
    bool insert(HealthObject& object, const std::string& workoutUUID = {});
    // False when no object has that identifier.
    bool remove(const std::string& uuid);
    // Objects of the type with an anchor above the given one, oldest anchor first; limit 0 is
    // no limit.
    std::vector<std::shared_ptr<HealthObject>> objects(const HealthObjectType& type, std::int64_t afterAnchor,
                                                       std::size_t limit = 0);
    // The samples added to a workout.
    std::vector<std::shared_ptr<HealthObject>> samplesOfWorkout(const std::string& workoutUUID);
    std::size_t count(const HealthObjectType& type);

private:
    struct ConnectionCloser {
        void operator()(sqlite3* connection) const { sqlite3_close(connection); }
    };

    void createTables();
    std::vector<std::shared_ptr<HealthObject>> select(const std::string& where, const std::string& first,
                                                      std::int64_t second);

    std::mutex mutex_;
    std::unique_ptr<sqlite3, ConnectionCloser> connection_;
};

}  // namespace platform
