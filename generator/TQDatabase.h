#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/SQLiteConnection.h"
#include "core/TQRowModelExercise.h"
#include "generator/TQRowModelAlgorithm.h"

class TQWorkoutGenerator;

// The read-only generator database among the resources ("generator.sqlite"): its plans, its
// exercises by block and skill level with random draws, and the level bands of the fitness test.
// Opens are counted, so a nested open and close keeps the connection of the outer one. Failures
// read as absent results. Main thread only.
class TQDatabase {
public:
    using Exercises = std::vector<TQRowModelExercise>;

    static TQDatabase& defaultDatabase();

    std::optional<std::filesystem::path> databasePath() const;
    void open();
    void close();
    bool isOpen() const { return connection_.isOpen(); }

    std::optional<TQRowModelAlgorithm> findAlgorithmForWorkoutGenerator(const TQWorkoutGenerator& generator);
    // The first plan the query yields.
    std::optional<TQRowModelAlgorithm> searchAlgorithmWithQuery(const std::string& query);

    std::optional<Exercises> arrayOfWormupExercisesWithSkillLevel(const std::optional<std::string>& level,
                                                                  std::int64_t withRandomAmount);
    std::optional<Exercises> arrayOfFullBodyExercisesWithSkillLevel(const std::optional<std::string>& level,
                                                                    std::int64_t withRandomAmount);
    std::optional<Exercises> arrayOfExercisesWithMusclegroup(const std::string& musclegroup,
                                                             const std::optional<std::string>& withSkillLevel,
                                                             std::int64_t withRandomAmount);
    std::optional<Exercises> arrayOfExercisesWithQuery(const std::string& query);
    // The amount drawn at random without repeats, in draw order; the whole list unchanged when
    // it holds fewer rows than asked for or the amount is 0 or less.
    static std::optional<Exercises> arrayOfExercises(const std::optional<Exercises>& exercises,
                                                     std::int64_t withRandomAmount);
    // "skill_level ='1' OR skill_level ='3'" for "1-3"; empty for an absent level.
    static std::string skillLevelCondition(const std::optional<std::string>& level);

    // The level of the first band of the table that holds the gender, age and result.
    std::optional<std::string> selectSkillLevelFromTable(const std::string& table,
                                                         const std::string& withGender, std::int64_t andAge,
                                                         std::int64_t andReps);
    std::optional<std::string> runStringSingleSelectionQuery(const std::string& query);

private:
    TQDatabase() = default;

    SQLiteConnection connection_;
    int openCount_ = 0;
};
