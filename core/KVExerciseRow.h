#pragma once

#include <sqlite3.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/KVTableLayout.h"
#include "core/ReadResult.h"

class SQLiteStatement;

// One row of EXERCISE, its columns in the table's order, as typed (KVExerciseRowWriter escapes).
class KVExerciseRow {
public:
    struct Field {
        const char* name;
        const char* type;
        std::string KVExerciseRow::*value;
    };

    std::string name;
    std::string musclegroup;
    std::string primary_muscle;
    std::string secondary_muscle;
    std::string icon;
    std::string image;
    std::string video;
    std::string description;
    std::string skill_level;
    // "id" for an exercise the person made, the exercise number for a built-in one.
    std::string id;

    static const std::array<Field, 10>& fields();
    // Every column with its type.
    static const std::vector<KVTableLayout::Column>& columns();

    enum class Pictures {
        whole,
        // A stored picture (kilobytes of base64 text) reads as NULL, a picture's name as itself:
        // a list of every exercise keeps the pictures in the database until a row is shown.
        namesOnly,
    };
    // "SELECT <every column> FROM EXERCISE".
    static std::string selectStatement(Pictures pictures = Pictures::whole);
    // A row of selectStatement (NULL reads as the empty text).
    static KVExerciseRow fromStatement(const SQLiteStatement& statement);
    // The column of the field in selectStatement.
    static int columnOf(std::string KVExerciseRow::*value);
    // The exercise of that name; nullopt when there is none or the read fails.
    static std::optional<KVExerciseRow> withName(sqlite3* connection, const std::string& name);
    // The exercise of that name, nullopt when there is none; a failure when it could not be read.
    static ReadResult<std::optional<KVExerciseRow>> withNameChecked(sqlite3* connection,
                                                                    const std::string& name);

    // The values in the table's column order.
    std::vector<std::string> texts() const;
};
