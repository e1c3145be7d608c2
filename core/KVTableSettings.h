#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/KVTable.h"
#include "core/KVTableDataSource.h"
#include "core/ReadResult.h"

// The SETTINGS table of internal flags ("converted", "imageOptimized").
class KVTableSettings : public KVTable, public KVTableDataSource {
public:
    static KVTableSettings& defaultTable();

    std::string tableName() override;
    int numberOfColumns() override;
    std::optional<std::string> columnNameAtIndex(int index) override;
    std::optional<std::string> columnTypeAtIndex(int index) override;

    // Also gives a table of another form (an earlier version's single column) the columns the
    // flags are kept in; its rows are then told apart by their row id.
    [[nodiscard]] bool createTableIfNotExists() override;

    // The same on any connection: count gives a count query's value, run whether a statement ran.
    using Count = std::function<ReadResult<std::int32_t>(const std::string& query)>;
    using Run = std::function<bool(const std::string& statement)>;
    [[nodiscard]] bool makeFlagTable(const Count& count, const Run& run);

    // The flag as stored, or a failure when it cannot be read (the table missing, a lock held
    // elsewhere), which is never taken for an absent flag. Only a flag that has no row is made,
    // with NO, and read as NO.
    ReadResult<bool> readConverted();
    ReadResult<bool> readImageOptimized();
    // As the read forms, NO when the flag cannot be read.
    bool converted();
    bool imageOptimized();
    // The setters keep the new value only when it was written, and say whether it was.
    [[nodiscard]] bool setConverted(bool converted);
    [[nodiscard]] bool setImageOptimized(bool imageOptimized);

private:
    KVTableSettings();
    ReadResult<bool> readFlag(const char* flag, bool& field, bool (KVTableSettings::*setter)(bool));
    bool writeFlag(const char* flag, bool value, bool& field);
    ReadResult<std::optional<std::int64_t>> rowIDOfFlag(const char* flag);

    bool converted_ = false;
    bool imageOptimized_ = false;
};
