#pragma once

#include <functional>
#include <string>

class KVTrackerRow;
class SQLiteConnection;

// The one writer of TRACKER values: runs a row's insert on the connection or runner given and
// says whether it ran. A column that the table lacks writes nothing.
class KVTrackerRowWriter {
public:
    // Runs one statement; SQLITE_DONE when it ran.
    using Runner = std::function<int(const std::string&)>;

    explicit KVTrackerRowWriter(SQLiteConnection& connection);
    explicit KVTrackerRowWriter(Runner run);

    [[nodiscard]] bool write(const KVTrackerRow& row) const;
    // Writes and, only once the insert ran, hands it to the watch (with no notification).
    [[nodiscard]] bool writeAndTellWatch(const KVTrackerRow& row) const;

private:
    Runner run_;
};
