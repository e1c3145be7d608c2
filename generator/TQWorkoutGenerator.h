#pragma once

#include <string>

// Draws a personal workout of the Torsa edition from a goal and three fitness levels.
class TQWorkoutGenerator {
public:
    TQWorkoutGenerator() = default;
    TQWorkoutGenerator(std::string goalKey, std::string pushupLevelKey, std::string wallsitLevelKey,
                       std::string plankLevelKey);

    // Reads the goal and the fitness-test results from the application-group defaults.
    void prepare();
    void generate();

    const std::string& goalKey() const { return goalKey_; }

    static int generatedCount();

private:
    std::string goalKey_;
    std::string pushupLevelKey_;
    std::string wallsitLevelKey_;
    std::string plankLevelKey_;
};
