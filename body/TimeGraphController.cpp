/*
 * Shows the set times of one exercise on one day. configureGraphData, which viewDidLoad calls,
 * reads that day's logs and makes one TimeGraphPoint per log. Each point's height is its workout
 * time in seconds, its label is the time text, and its x label is the day key.
 */
#include "body/TimeGraphController.h"

#include "body/CQGraphView.h"
#include "body/TimeGraphPoint.h"
#include "core/KVDatabase.h"
#include "core/KVStyle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/Label.h"

void TimeGraphController::viewDidLoad() {
    CQGraphController::viewDidLoad();
    view()->setBackgroundColor(KVStyle::backgroundColor());
    configureGraphData();
}

void TimeGraphController::configureGraphData() {
    // The day key is exerciseDate formatted in GMT, and the logs are looked up by that key.
    const std::string dayKey =
        platform::DateFormatter("yyyy-MM-dd", platform::TimeZone::gmt()).stringFromDate(exerciseDate);
    auto& database = KVDatabase::defaultDatabase();
    database.open();
    // The database is opened and closed around this single read. A failed read and an empty result
    // lead to different screens.
    const auto logs = database.arrayOfLogsByExerciseNameChecked(exerciseName, dayKey);
    database.close();
    if (logs.failed()) {
        showReadFailure();
        return;
    }
    if (logs->empty()) {
        showNoData();
        return;
    }
    graph->title->setText(exerciseName);
    graph->setPointDistance(60);
    CQGraphPoints points;
    for (const auto& log : *logs) {
        // A log with no workout_time is treated as empty text.
        const std::string time = log.workout_time.value_or("");
        auto point = std::make_shared<TimeGraphPoint>();
        point->setDataKey(dayKey);
        point->setTimeInSections(KVStyle::timeInSecondsFromTimeString(time));
        point->setTimeAsString(KVStyle::labledTimeStringFromTimeString(time));
        points.push_back(point);
    }
    graph->setGraphWithDataPoints(points);
    // points is not empty at this point, so the index is at least 0.
    graph->scrollToPoint(static_cast<long>(points.size()) - 1, true);
}
