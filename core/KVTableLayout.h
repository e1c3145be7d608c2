#pragma once

#include <functional>
#include <initializer_list>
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

    // Each returns whether its statements ran; an addition of a column that is there already
    // counts as done.
    [[nodiscard]] bool createTableExercise();
    [[nodiscard]] bool createTableWorkout();
    [[nodiscard]] bool createTableLog();
    [[nodiscard]] bool createTableWeightTracker();
    [[nodiscard]] bool alterTablesDBversion1();
    // exercisesNumbered tells whether EXERCISE gained its number here: its rows are from before it,
    // when the name was the key (the fill marks them all as the person's).
    [[nodiscard]] bool alterTablesDBversion2(bool& exercisesNumbered);
    [[nodiscard]] bool alterTablesDBversion2();
    // Whether EXERCISE has its number column (batch 2 added it).
    [[nodiscard]] bool exercisesNumbered();
    [[nodiscard]] bool alterTablesDBversion3();
    [[nodiscard]] bool alterTablesDBversion4();
    [[nodiscard]] bool alterTablesDBversion5();
    [[nodiscard]] bool alterTableLogAddCalories();
    // The LOG repair: a LOG without `superset` gains every later LOG column with its fill.
    [[nodiscard]] bool alterTablesDBversion6Fix();
    [[nodiscard]] bool updateLogSetCalories();

    // What the rows there hold in a calories column added to LOG.
    enum class NewCalories { Zero, Null };

    // Creates the missing tables, runs every column addition with its fill (the calories one as
    // told), then adds the columns of today's tables still missing (left NULL). True when every
    // statement ran and the tables then have every column.
    [[nodiscard]] bool bringToCurrentColumns(NewCalories newCalories);
    // Adds the columns of today's table (one of columnsOf's) that it lacks, left NULL in the rows
    // there. True when it then has every column.
    [[nodiscard]] bool addMissingColumns(const std::string& table);
    // The same for EXERCISE, WORKOUT, LOG and TRACKER, up to the first addition that fails.
    [[nodiscard]] bool addMissingColumns();
    // Whether those four tables have every column of today.
    [[nodiscard]] bool hasCurrentColumns();

private:
    // A column addition and the statement that fills the new column in the rows there.
    struct Addition {
        const char* alter;
        const char* fill;
    };

    bool runQuery(const std::string& query);
    // Runs the ALTER and, only when it added the column, the fill.
    bool addColumn(const std::string& alter, const std::function<bool()>& fill);
    // The additions in order, up to the first that fails.
    bool addColumns(std::initializer_list<Addition> additions);
    bool columnExists(const std::string& probe);
    bool addLogCalories(NewCalories newCalories);
    std::vector<Column> missingColumns(const std::string& table);
    // The indexes of LOG, once it has their columns.
    bool createLogIndexes();

    SQLiteConnection& connection_;
};
