#pragma once

#include <cstdint>

#include "core/KVTable.h"
#include "core/KVTableDataSource.h"

// The SETTINGS table of internal flags ("converted", "imageOptimized").
class KVTableSettings : public KVTable, public KVTableDataSource {
public:
    static KVTableSettings& defaultTable();

    std::string tableName() override;
    int numberOfColumns() override;
    std::optional<std::string> columnNameAtIndex(int index) override;
    std::optional<std::string> columnTypeAtIndex(int index) override;

    // The setters keep the new value only when it was written, and say whether it was.
    bool converted();
    bool setConverted(bool converted);
    bool imageOptimized();
    bool setImageOptimized(bool imageOptimized);

private:
    KVTableSettings();
    bool readFlag(const char* flag, bool& field, bool (KVTableSettings::*setter)(bool));
    bool writeFlag(const char* flag, bool value, bool& field);
    std::int64_t rowIDOfFlag(const char* flag);

    bool converted_ = false;
    bool imageOptimized_ = false;
};
