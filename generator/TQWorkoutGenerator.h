#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/TQRowModelExercise.h"
#include "generator/TQRowModelAlgorithm.h"

class KVDatabase;
class TQDatabase;

// Turns the fitness test's results into a workout of the Torsa edition: prepare() finds the three
// levels of the stored results, generate() finds the plan of the goal and levels and stores a
// workout of exercises drawn block by block. A generator runs once; make a new one for each run.
class TQWorkoutGenerator {
public:
    TQWorkoutGenerator();
    TQWorkoutGenerator(std::string goalKey, std::string pushUpKey, std::string wallSitKey,
                       std::string plankKey);

    // Reads the goal, gender, age and the three results from the application-group defaults.
    void prepare();
    // False when the database refused the new workout (the person was told); true otherwise.
    bool generate();
    // Draws the plan's exercises and stores them as a new workout; nothing without a plan or
    // without a drawn exercise.
    bool executeAlgorithm(const std::optional<TQRowModelAlgorithm>& algorithm);
    // Stores the workout under the first free form of the name. When whether a name is free cannot
    // be read, or the write fails, nothing is stored and the person is told.
    bool insertWorkoutName(const std::string& name, const std::string& description,
                           const std::vector<TQRowModelExercise>& withArrayOfExercises);

    const std::optional<std::string>& goalKey() const { return goalKey_; }
    const std::optional<std::string>& pushUpKey() const { return pushUpKey_; }
    const std::optional<std::string>& wallSitKey() const { return wallSitKey_; }
    const std::optional<std::string>& plankKey() const { return plankKey_; }
    void setGoalKey(std::optional<std::string> key) { goalKey_ = std::move(key); }
    void setPushUpKey(std::optional<std::string> key) { pushUpKey_ = std::move(key); }
    void setWallSitKey(std::optional<std::string> key) { wallSitKey_ = std::move(key); }
    void setPlankKey(std::optional<std::string> key) { plankKey_ = std::move(key); }

    static constexpr const char* kDefaultGoal = "Fat loss";

private:
    std::vector<TQRowModelExercise> drawExercises(const TQRowModelAlgorithm& algorithm);
    // The workout's name (not yet made unique) and description by the ladder's "DBversion".
    static std::pair<std::string, std::string> nameAndDescription();

    std::optional<std::string> goalKey_;
    std::optional<std::string> pushUpKey_;
    std::optional<std::string> wallSitKey_;
    std::optional<std::string> plankKey_;
    TQDatabase& generatorDatabase;
    KVDatabase& regularDatabase;
};
