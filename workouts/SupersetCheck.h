#pragma once

#include <string>
#include <vector>

#include "core/WatchedWrite.h"
#include "workouts/WorkoutRowEntry.h"

// The superset rule for one workout's rows: a mark stays only beside a marked neighbour. A check
// carries the workout's name and the id of its own row, and its rows and marks as they stood when
// it was made, so it runs the same after the screen that made it has gone or shows another
// workout; it applies the rule to the rows stored when it runs, while the workout is the one it
// was made for.
class SupersetCheck {
public:
    // Posted with the workout's name after a delayed check wrote (or failed to write) its marks.
    static constexpr const char* kSupersetsCheckedNotification = "KVSupersetsCheckedNotification";

    SupersetCheck(std::string workoutName, long workoutID, std::vector<WorkoutRowEntry> rows,
                  std::vector<std::string> marks);

    static void applyRule(std::vector<std::string>& marks);
    // Writes every row's mark of the workout at once, only while each row is the one read (its id,
    // its workout's name and its own) and the checks find their rows; whether it was written.
    static bool write(const std::string& workoutName, const std::vector<WorkoutRowEntry>& rows,
                      const std::vector<std::string>& marks, std::vector<WatchedCheck> checks = {});

    // Applies the rule and writes the marks `seconds` later, then tells the screens showing the
    // workout.
    void runAfter(double seconds) const;

private:
    void run();
    // Whether the workout stands as the one the check was made for; its rows are then the stored ones.
    bool takeStoredRows();

    std::string workoutName_;
    long workoutID_;
    std::vector<WorkoutRowEntry> rows_;
    std::vector<std::string> marks_;
};
