#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>

class KVExerciseRow;
class SQLiteStatement;

// One EXERCISE row, or the part of it that its producer read; unset fields stay nullopt.
class Exercise {
public:
    std::optional<std::string> name;
    std::optional<std::string> musclegroup;
    std::optional<std::string> primary_muscle;
    std::optional<std::string> secondary_muscle;
    std::optional<std::string> icon;
    std::optional<std::string> image;
    std::optional<std::string> video;
    std::optional<std::string> desc;
    std::optional<std::string> skill_level;
    std::optional<std::string> exerciseID;
    // The row's rowid, where a screen read it to know the row it acts on (KVExerciseCheck).
    std::optional<std::string> rowid;

    static Exercise exerciseWithName(std::string name, std::string musclegroup, std::string primary_muscle,
                                     std::string secondary_muscle, std::string icon, std::string exerciseID,
                                     std::string exerciseImage);
    // A row of KVExerciseRow::selectStatement; a NULL column leaves its field unset.
    static Exercise fromStatement(const SQLiteStatement& statement);

    // Each EXERCISE column, in the table's order, with the field that holds it.
    using Column = std::pair<std::string KVExerciseRow::*, std::optional<std::string> Exercise::*>;
    static const std::array<Column, 10>& columns();
};
