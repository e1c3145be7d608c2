#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/KVTableLayout.h"

class SQLiteStatement;

// One row of LOG: the one description of its columns, in the table's order, that the create
// statement, the inserts, the checks of imported files and the readers of whole rows use.
// The values are texts as they stand between the single quotes of a statement; escaped() makes
// them so from texts as typed.
class KVLogRow {
public:
    struct Field {
        const char* name;
        std::string KVLogRow::*value;
        // Created with the table; the others were added to it later (KVTableLayout).
        bool inFirstTable;
    };

    // Given by SQLite; never written by an insert.
    std::string log_id;
    std::string exercise_name;
    std::string workout_name;
    std::string set_nr;
    std::string weight;
    std::string reps;
    std::string notes;
    std::string date;
    std::string exercise_musclegroup;
    std::string exercise_id;
    std::string superset;
    std::string workout_time;
    std::string calories;

    // The written columns, log_id left out.
    static const std::array<Field, 12>& fields();
    // Every column with its type, log_id first.
    static const std::vector<KVTableLayout::Column>& columns();
    // The names of every column, log_id first, joined by ",".
    static std::string columnList();
    static std::string createStatement();
    // "SELECT <every column> FROM LOG".
    static std::string selectStatement();
    // A row of selectStatement (NULL reads as the empty text).
    static KVLogRow fromStatement(const SQLiteStatement& statement);

    // "<into> ('exercise_name', ... 'calories') VALUES ('...', ...)", into naming the verb and the
    // table as the writer spells them.
    std::string insertStatement(const std::string& into) const;
    // Every value with its single quotes doubled.
    KVLogRow escaped() const;
};
