#pragma once

#include <string>
#include <vector>

// The superset rule for one workout's rows: a mark stays only beside a marked neighbour. A check
// carries the workout's name and its rows' names and marks as they stood when it was made, so it
// runs the same after the screen that made it has gone or shows another workout; it applies the
// rule to the rows stored when it runs.
class SupersetCheck {
public:
    // Posted with the workout's name after a delayed check wrote (or failed to write) its marks.
    static constexpr const char* kSupersetsCheckedNotification = "KVSupersetsCheckedNotification";

    SupersetCheck(std::string workoutName, std::vector<std::string> exerciseNames,
                  std::vector<std::string> marks);

    static void applyRule(std::vector<std::string>& marks);
    // Writes every row's mark of the workout at once; whether it was written.
    static bool write(const std::string& workoutName, const std::vector<std::string>& exerciseNames,
                      const std::vector<std::string>& marks);

    // Applies the rule and writes the marks `seconds` later, then tells the screens showing the
    // workout.
    void runAfter(double seconds) const;

private:
    void run();
    void takeStoredRows();

    std::string workoutName_;
    std::vector<std::string> exerciseNames_;
    std::vector<std::string> marks_;
};
