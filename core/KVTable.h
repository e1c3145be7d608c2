#pragma once

#include <optional>
#include <string>

class KVTableDataSource;

// The description of one table, built from its data source.
class KVTable {
public:
    virtual ~KVTable() = default;

    // Abstract: a subclass provides its singleton.
    static KVTable& defaultTable();

    std::optional<std::string> prepareCreateTableQuery();
    // Whether the table exists afterwards. A lookup that fails makes no create: that would only
    // wait for the same lock again.
    [[nodiscard]] virtual bool createTableIfNotExists();

    KVTableDataSource* dataSource() const { return dataSource_; }
    void setDataSource(KVTableDataSource* dataSource) { dataSource_ = dataSource; }
    int numberOfColumns() const { return numberOfColumns_; }
    void setNumberOfColumns(int numberOfColumns) { numberOfColumns_ = numberOfColumns; }

private:
    KVTableDataSource* dataSource_ = nullptr;
    int numberOfColumns_ = 0;
};
