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

    bool converted();
    void setConverted(bool converted);
    bool imageOptimized();
    void setImageOptimized(bool imageOptimized);

private:
    KVTableSettings();
    bool readFlag(const char* flag, bool& field, void (KVTableSettings::*setter)(bool));
    void writeFlag(const char* flag, bool value);
    std::int64_t rowIDOfFlag(const char* flag);

    bool converted_ = false;
    bool imageOptimized_ = false;
};
