#pragma once

#include <string>
#include <vector>

#include "core/KVTableLayout.h"

// One value of TRACKER: its date and the one column it fills; every other column of the row stays
// NULL. Holds the one description of the table's columns, in their order, that the create
// statement, the insert and the checks of imported files use. The date and the value are texts as
// they stand between the single quotes of the statement; typed() makes them so.
class KVTrackerRow {
public:
    std::string date;
    std::string column;
    std::string value;

    // Every column with its type, tracker_id first.
    static const std::vector<KVTableLayout::Column>& columns();
    static std::string createStatement();
    // Whether the table has this column for a value (any after tracker_id and date).
    static bool isValueColumn(const std::string& column);
    // The date's quotes doubled; the value with a decimal point and its quotes doubled.
    static KVTrackerRow typed(const std::string& date, const std::string& column, const std::string& value);

    // "INSERT OR REPLACE INTO TRACKER ('date', '<column>') VALUES ('<date>', '<value>')": with no key
    // named, every insert adds a row.
    std::string insertStatement() const;
};
