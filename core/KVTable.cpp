/*
 * Builds and runs one table's CREATE statement from its data source. Without a data source, both
 * steps give up: an empty query, or false. createTableIfNotExists opens the default database,
 * looks the table up, creates it only after a successful lookup that finds nothing, and closes
 * again.
 */
#include "core/KVTable.h"

#include <stdexcept>

#include "core/KVDatabase.h"
#include "core/KVTableDataSource.h"

KVTable& KVTable::defaultTable() {
    // Calling it on the base class always throws invalid_argument.
    throw std::invalid_argument("+[KVTable defaultTable] must be overridden in a subclass/category");
}

std::optional<std::string> KVTable::prepareCreateTableQuery() {
    if (dataSource_ == nullptr) {
        return std::nullopt;
    }
    std::string columns;
    for (int index = 0; index < dataSource_->numberOfColumns(); ++index) {
        // Columns are joined by commas without spaces. A missing name or type is written as
        // "(null)" in the statement.
        columns += (index ? "," : "") + dataSource_->columnNameAtIndex(index).value_or("(null)") + " " +
                   dataSource_->columnTypeAtIndex(index).value_or("(null)");
    }
    return "create table " + dataSource_->tableName() + " (" + columns + ")";
}

bool KVTable::createTableIfNotExists() {
    if (dataSource_ == nullptr) {
        return false;
    }
    auto& database = KVDatabase::defaultDatabase();
    database.open();
    const auto found = database.checkIfTableExistsChecked(dataSource_->tableName());
    // A failed lookup yields false with no create. An existing table yields true without the
    // create query. The dereference is sound because dataSource_ was checked above.
    const bool exists = found && (*found || database.runQuery(*prepareCreateTableQuery()));
    database.close();
    return exists;
}
