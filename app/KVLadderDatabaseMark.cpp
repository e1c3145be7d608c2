#include "app/KVLadderDatabaseMark.h"

#include <sqlite3.h>

#include <string>

#include "core/KVTableSettings.h"
#include "core/SQLiteConnection.h"
#include "core/SQLiteStatement.h"
#include "core/StorageFailureWatch.h"

namespace {

constexpr const char* kMarkFlag = "ladderStep";

// The step marked; 0 when there is no mark, nor a table with the flags' columns.
ReadResult<int> markedStep(SQLiteConnection& connection) {
    const auto columns = SQLiteStatement::checkedFirstRow(
        connection.handle(),
        "SELECT count(*) FROM pragma_table_info('SETTINGS') WHERE lower(name) IN ('flag', 'value')",
        [](const SQLiteStatement& row) { return row.intColumn(0); });
    if (!columns) {
        return ReadResult<int>::failure();
    }
    if (columns->value_or(0) < 2) {
        return 0;
    }
    const auto step = SQLiteStatement::checkedFirstRow(
        connection.handle(), std::string("SELECT max(value) FROM SETTINGS WHERE flag = '") + kMarkFlag + "'",
        [](const SQLiteStatement& row) { return row.intColumn(0); });
    if (!step) {
        return ReadResult<int>::failure();
    }
    return step->value_or(0);
}

bool storeMark(SQLiteConnection& connection, int step) {
    const bool tableMade = KVTableSettings::defaultTable().makeFlagTable(
        [&connection](const std::string& query) -> ReadResult<std::int32_t> {
            const auto counted = SQLiteStatement::checkedFirstRow(
                connection.handle(), query, [](const SQLiteStatement& row) { return row.intColumn(0); });
            if (!counted) {
                return ReadResult<std::int32_t>::failure();
            }
            return counted->value_or(0);
        },
        [&connection](const std::string& statement) { return connection.execute(statement); });
    const std::string flag = std::string("'") + kMarkFlag + "'";
    return tableMade && connection.execute("DELETE FROM SETTINGS WHERE flag = " + flag) &&
           connection.execute("INSERT INTO SETTINGS (flag, value) VALUES (" + flag + ", " +
                              std::to_string(step) + ")");
}

}  // namespace

bool KVLadderDatabaseMark::runOnce(int step, const std::function<bool()>& part) const {
    SQLiteConnection connection;
    if (!connection.open(database_)) {
        return false;
    }
    const SQLiteConnection::SharedOnThisThread shared(database_, connection);
    bool ran = true;
    const bool committed = connection.inTransaction([&] {
        const auto marked = markedStep(connection);
        if (!marked) {
            return false;
        }
        if (*marked >= step) {
            return true;
        }
        // A statement that failed for a reason of storage may have taken back itself alone, or the
        // whole transaction: either way the part did not do all its work. Nothing of it stays, and
        // no mark: marked, the part would never run again.
        const StorageFailureWatch watch;
        ran = part();
        return !watch.sawFailure() && !sqlite3_get_autocommit(connection.handle()) &&
               storeMark(connection, step);
    });
    return committed && ran;
}
