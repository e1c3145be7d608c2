#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/SQLiteConnection.h"

// The tables of the program's database as they are today, and the statements that make them and
// bring the tables of an older file there. Each column addition runs its fill only when it added
// the column, so the additions can run any number of times and a column that exists keeps its
// values. The statements run on the connection given, which the caller has opened; none of them
// begins a transaction.
class KVTableLayout {
public:
    struct Column {
        const char* name;
        const char* type;
    };

    // Today's columns of EXERCISE, WORKOUT, LOG, TRACKER and SETTINGS, in their order; nullptr for
    // any other table name (upper case).
    static const std::vector<Column>* columnsOf(const std::string& table);
    // "CREATE TABLE IF NOT EXISTS '<table>' ('<key>' <type>,'<column>' <type>, ...);" with the key
    // column first, as LOG and TRACKER have always been created.
    static std::string createStatement(const std::string& table, const std::vector<Column>& columns);

    explicit KVTableLayout(SQLiteConnection& connection);

    void createTableExercise();
    void createTableWorkout();
    void createTableLog();
    void createTableWeightTracker();
    void alterTablesDBversion1();
    // True when EXERCISE gained its number here: its rows are from before it, when the name was the
    // key (the fill marks them all as the person's).
    bool alterTablesDBversion2();
    void alterTablesDBversion3();
    void alterTablesDBversion4();
    void alterTablesDBversion5();
    void alterTableLogAddCalories();
    // The LOG repair: a LOG without `superset` gains every later LOG column with its fill.
    void alterTablesDBversion6Fix();
    void updateLogSetCalories();

    // Creates the missing tables, runs every column addition with its fill, then adds the columns
    // of today's tables still missing (left NULL). True when the tables then have every column.
    bool bringToCurrentColumns();

private:
    void runQuery(const std::string& query, const std::function<void()>& fill = nullptr);
    bool columnExists(const std::string& probe);
    std::vector<Column> missingColumns(const std::string& table);
    void addMissingColumns();
    bool hasCurrentColumns();

    SQLiteConnection& connection_;
};
