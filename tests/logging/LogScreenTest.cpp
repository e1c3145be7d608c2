/*
 * Gives the log-screen tests their fixture. Each test runs with the clock zone set to GMT, and LOG
 * rows are written with SQL built from the fields of a Log struct. The calendar controller is
 * shown in a navigation stack, and its day rows can be read back as text.
 */
#include "LogScreenTest.h"

#include <cstdlib>

#include "core/KVStyle.h"
#include "platform/ui/TableViewCell.h"

namespace {

// Wraps the normalized text in single quotes so it can stand as an SQL string literal.
std::string quoted(const std::string& text) {
    return "'" + KVStyle::normalizeString(text) + "'";
}

}  // namespace

void LogScreenTest::SetUp() {
    // TZ is set before the base SetUp so everything that SetUp starts already sees GMT.
    setenv("TZ", "GMT", 1);
    CatalogueScreenTest::SetUp();
}

void LogScreenTest::TearDown() {
    // The controllers are released before the base TearDown runs, and TZ is unset only after it.
    calendar_.reset();
    navigation_.reset();
    CatalogueScreenTest::TearDown();
    unsetenv("TZ");
}

void LogScreenTest::insertLog(const Log& log) const {
    // A time or calories field holding the text "NULL" is written as an SQL NULL instead of the
    // quoted word.
    execute(
        "INSERT INTO LOG (exercise_name, workout_name, date, set_nr, weight, reps, notes, "
        "exercise_musclegroup, exercise_id, superset, workout_time, calories) VALUES (" +
        quoted(log.exercise) + ", " + quoted(log.workout) + ", " + quoted(log.date) + ", " + quoted(log.set) +
        ", " + quoted(log.weight) + ", " + quoted(log.reps) + ", " + quoted(log.notes) + ", " +
        quoted(log.musclegroup) + ", " + quoted(log.exerciseID) + ", " + quoted(log.superset) + ", " +
        (log.time == "NULL" ? "NULL" : quoted(log.time)) + ", " +
        (log.calories == "NULL" ? "NULL" : quoted(log.calories)) + ")");
}

std::shared_ptr<LogCalendarViewController> LogScreenTest::showCalendar(bool sunday) {
    calendar_ = std::make_shared<LogCalendarViewController>(sunday);
    navigation_ = showStack({calendar_}, 2);
    settle();
    return calendar_;
}

std::vector<std::string> LogScreenTest::dayRows() const {
    std::vector<std::string> texts;
    auto& table = *calendar_->tableView;
    for (long row = 0; row < table.numberOfRowsInSection(0); ++row) {
        // Each text comes from the controller's own cell for that row of section 0, so it matches
        // what the table would display.
        texts.push_back(calendar_->cellForRowAtIndexPath(table, {0, row})->textLabel()->text());
    }
    return texts;
}
