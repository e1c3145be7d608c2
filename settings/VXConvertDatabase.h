#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/LogModel.h"
#include "core/ReadResult.h"
#include "core/SQLiteConnection.h"
#include "core/TrackerModel.h"

// Rewrites the LOG and TRACKER values of an installation from before units existed into the
// database units, from the units the person names in the group defaults. The whole pass and the
// SETTINGS flag "converted" are one transaction on the class's own connection: an interrupted
// pass, or one whose rows cannot be read, converts nothing. Whether data already marked converted is
// converted again is the caller's decision.
class VXConvertDatabase {
public:
    using Progress = std::function<void(double fraction)>;

    static VXConvertDatabase& defaultDatabase();
    static std::filesystem::path databasePath();

    void openDatabase();
    void closeDatabase();

    // The number of rows the pass goes through; a failure when a count cannot be read (also when
    // the connection did not open), which is no reason to skip the pass. A failed count ends it:
    // the next would wait for the same lock.
    ReadResult<long> countConvertOperationsChecked();
    // As the checked count, 0 for a failure.
    long countConvertOperations();
    long countLogOperations();
    long countTrackerOperations();
    ReadResult<std::vector<LogModel>> searchLogChecked();
    ReadResult<std::vector<TrackerModel>> searchTrackerChecked();
    std::vector<LogModel> searchLog();
    std::vector<TrackerModel> searchTracker();

    // The pass; true when it committed. Reports the share of rows done after each row, and hands
    // the TRACKER statements to the watch once the pass has committed.
    bool convert(const Progress& progress);

    void convertLogObject(const LogModel& log);
    void convertTrackerObject(const TrackerModel& tracker);
    // One guarded update of a stored value with its converted value.
    void updateLogWithLogID(const std::string& logID, const std::optional<std::string>& stored,
                            const std::optional<std::string>& value, const std::string& columnName);
    void updateTrackerWithTrackerID(const std::string& trackerID, const std::optional<std::string>& stored,
                                    const std::optional<std::string>& value, const std::string& columnName);

    // The statement that writes a converted value, or none when the stored text is no number or
    // the converted value is not above 0. A converted number is written as a text column keeps a
    // bare number ("16.09344", "10.0"); a value in the stored unit as it is.
    static std::optional<std::string> updateStatement(const std::string& table, const std::string& idColumn,
                                                      const std::string& id,
                                                      const std::optional<std::string>& stored,
                                                      const std::optional<std::string>& converted,
                                                      const std::string& columnName);

private:
    VXConvertDatabase() = default;
    ReadResult<long> count(const std::string& sql);
    // The select of the table's columns named, NULL in place of each the table does not have (an
    // early weight-only TRACKER); a failure when its columns cannot be read.
    ReadResult<std::string> selectOfPresentColumns(const std::string& table,
                                                   const std::vector<std::string>& columns);
    void run(const std::string& statement);

    SQLiteConnection connection_;
    bool failed_ = false;
    std::vector<std::string> trackerStatements_;
};
