#pragma once

#include <string>
#include <vector>

// One row of a built-in workout after its workout row: a separator (a heading) or an exercise
// named by its id. The repetitions are the number alone; the installing style adds the unit.
struct KVCatalogRow {
    std::string header;
    std::string exerciseID;
    std::string order;
    std::string sets;
    std::string reps;
    std::string superset = "NO";
    std::string rest = "90";

    bool isSeparator() const { return exerciseID.empty(); }
};

struct KVCatalogWorkout {
    std::string name;
    std::string description;
    std::string order = "0";
    std::vector<KVCatalogRow> rows;
};

// An exercise that the catalogue writes itself, taken from the built-in table; a non-empty
// secondary muscle replaces the table's. The timed cardio machines of the workouts are written
// without a description.
struct KVInlineExercise {
    std::string id;
    std::string secondaryMuscle;
    bool withDescription = true;
};

// What one installing operation writes, with every text looked up in the current language.
// Inline style: the exercises are written by the catalogue in one transaction with the rows.
// File style: the exercises and exercise rows come from the exercise files through the loader.
struct KVCatalogInstallation {
    enum class Style { Inline, File };

    Style style = Style::Inline;
    std::vector<KVInlineExercise> exercises;
    std::vector<KVCatalogWorkout> workouts;

    // The ids of every exercise row, each once, in row order.
    std::vector<std::string> exerciseIDs() const;
};
