#pragma once

#include <optional>
#include <string>

// Describes one table's name and columns to KVTable.
class KVTableDataSource {
public:
    virtual ~KVTableDataSource() = default;
    virtual std::string tableName() = 0;
    virtual int numberOfColumns() = 0;
    virtual std::optional<std::string> columnNameAtIndex(int index) = 0;
    virtual std::optional<std::string> columnTypeAtIndex(int index) = 0;
};
