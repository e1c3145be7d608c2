#include "workouts/SupersetCheck.h"

#include <utility>

#include "core/KVDatabase.h"
#include "core/SQLiteConnection.h"
#include "core/SQLiteStatement.h"
#include "core/WatchedWrite.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "workouts/WorkoutEditorStyle.h"
#include "workouts/WorkoutRowEntry.h"
#include "workouts/WorkoutStatements.h"

SupersetCheck::SupersetCheck(std::string workoutName, std::vector<std::string> exerciseNames,
                             std::vector<std::string> marks)
    : workoutName_(std::move(workoutName)),
      exerciseNames_(std::move(exerciseNames)),
      marks_(std::move(marks)) {}

void SupersetCheck::applyRule(std::vector<std::string>& marks) {
    const std::size_t count = marks.size();
    if (count < 2) {
        return;
    }
    for (std::size_t row = 0; row < count; ++row) {
        const std::size_t previous = row == 0 ? 1 : row - 1;
        const std::size_t next = row == count - 1 ? count - 2 : row + 1;
        const bool kept = marks[row] == "YES" && (marks[previous] == "YES" || marks[next] == "YES");
        if (!kept) {
            marks[row] = "NO";
        }
    }
}

bool SupersetCheck::write(const std::string& workoutName, const std::vector<std::string>& exerciseNames,
                          const std::vector<std::string>& marks) {
    std::vector<WatchedStatement> statements;
    for (std::size_t row = 0; row < marks.size() && row < exerciseNames.size(); ++row) {
        statements.push_back(
            {WorkoutStatements::setSuperset(marks[row] == "YES", exerciseNames[row], workoutName),
             WorkoutEditorStyle::kRowsChanged, true});
    }
    SQLiteConnection db;
    db.open(KVDatabase::databasePath());
    return WatchedWrite::run(db, statements);
}

// A change stored since the move (a pair marked, another move, from any page) is part of what the
// rule applies to; the rows as they stood after the move serve when they cannot be read.
void SupersetCheck::takeStoredRows() {
    SQLiteConnection db;
    db.open(KVDatabase::databasePath());
    auto stored = SQLiteStatement::checkedRows(db.handle(), WorkoutStatements::listQuery(workoutName_),
                                               WorkoutRowEntry::fromListQuery);
    if (stored.failed()) {
        return;
    }
    exerciseNames_.clear();
    marks_.clear();
    for (const auto& row : *stored) {
        exerciseNames_.push_back(row[WorkoutRowEntry::kName]);
        marks_.push_back(row[WorkoutRowEntry::kSuperset]);
    }
}

void SupersetCheck::runAfter(double seconds) const {
    platform::RunLoop::main().postDelayed(seconds, [check = *this]() mutable { check.run(); });
}

void SupersetCheck::run() {
    takeStoredRows();
    if (marks_.size() < 2 || marks_.size() != exerciseNames_.size()) {
        return;
    }
    applyRule(marks_);
    write(workoutName_, exerciseNames_, marks_);
    platform::NotificationCenter::defaultCenter().post(kSupersetsCheckedNotification, workoutName_);
}
