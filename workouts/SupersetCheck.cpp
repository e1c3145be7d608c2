/*
 * Makes superset marks come only in adjoining runs. After a delay it rereads the workout's rows,
 * clears any YES mark with no YES neighbour, and writes every row's mark back. The rows and marks
 * given at construction are the fallback when the stored list or the workout id cannot be read. A
 * pass proceeds only while the stored id still equals the one given, and its write carries a check
 * for each row plus one for the workout. A notification with the workout name follows each pass
 * that reaches the write.
 */
#include "workouts/SupersetCheck.h"

#include <utility>

#include "core/KVDatabase.h"
#include "core/SQLiteConnection.h"
#include "core/SQLiteStatement.h"
#include "core/WatchedWrite.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "workouts/WorkoutEditorStyle.h"
#include "workouts/WorkoutOwnRow.h"
#include "workouts/WorkoutRowEntry.h"
#include "workouts/WorkoutStatements.h"

SupersetCheck::SupersetCheck(std::string workoutName, long workoutID, std::vector<WorkoutRowEntry> rows,
                             std::vector<std::string> marks)
    : workoutName_(std::move(workoutName)),
      workoutID_(workoutID),
      rows_(std::move(rows)),
      marks_(std::move(marks)) {}

// Take the marks YES, YES, NO, YES. Rows 0 and 1 keep each other, but row 3's only neighbour is
// row 2, which is NO, so the result is YES, YES, NO, NO. The end rows look at their single
// neighbour twice: row 0 uses index 1 on both sides, and the last row uses count-2. Any mark other
// than YES becomes NO.
void SupersetCheck::applyRule(std::vector<std::string>& marks) {
    const std::size_t count = marks.size();
    // An empty list and a single row with no neighbour are both left unchanged.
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

bool SupersetCheck::write(const std::string& workoutName, const std::vector<WorkoutRowEntry>& rows,
                          const std::vector<std::string>& marks, std::vector<WatchedCheck> checks) {
    std::vector<WatchedStatement> statements;
    // The loop stops at the shorter of the two lists.
    for (std::size_t row = 0; row < marks.size() && row < rows.size(); ++row) {
        // Every row is rewritten, not only those the rule changed, and each row's separator flag
        // goes to the statement.
        statements.push_back({WorkoutStatements::setSuperset(marks[row] == "YES", rows[row].name(),
                                                             workoutName, rows[row].isSeparator()),
                              WorkoutEditorStyle::kRowsChanged, true});
        // The caller's checks arrive by value, so these per-row checks are appended to a copy.
        checks.push_back({WorkoutStatements::sameRow(rows[row].workoutID(), workoutName, rows[row].name())});
    }
    SQLiteConnection db;
    db.open(KVDatabase::databasePath());
    return WatchedWrite::run(db, statements, checks);
}

// A change stored since the move (a pair marked, another move, from any page) is part of what the
// rule applies to; the rows as they stood after the move serve when they cannot be read. A workout
// renamed meanwhile, or another given its name, is left alone.
bool SupersetCheck::takeStoredRows() {
    SQLiteConnection db;
    db.open(KVDatabase::databasePath());
    auto stored = SQLiteStatement::checkedRows(db.handle(), WorkoutStatements::listQuery(workoutName_),
                                               WorkoutRowEntry::fromListQuery);
    const auto id = WorkoutOwnRow::idOf(db.handle(), workoutName_);
    // A failed read keeps the constructor's rows and marks, so run still applies the rule to them.
    if (stored.failed() || id.failed()) {
        return true;
    }
    if (*id != workoutID_) {
        return false;
    }
    rows_ = *std::move(stored);
    marks_.clear();
    for (const auto& row : rows_) {
        // Marks are rebuilt from the stored superset column, one per row, in the same order as
        // rows_.
        marks_.push_back(row[WorkoutRowEntry::kSuperset]);
    }
    return true;
}

void SupersetCheck::runAfter(double seconds) const {
    // The lambda holds its own copy of this check, so the caller's object may go away first. It is
    // mutable because run replaces rows_ and marks_.
    platform::RunLoop::main().postDelayed(seconds, [check = *this]() mutable { check.run(); });
}

void SupersetCheck::run() {
    // A size mismatch can only come from the constructor's lists, since a successful read rebuilds
    // one mark per row.
    if (!takeStoredRows() || marks_.size() < 2 || marks_.size() != rows_.size()) {
        return;
    }
    applyRule(marks_);
    write(workoutName_, rows_, marks_, {{WorkoutStatements::sameWorkout(workoutID_, workoutName_)}});
    // This is posted after the write whatever that write returns.
    platform::NotificationCenter::defaultCenter().post(kSupersetsCheckedNotification, workoutName_);
}
