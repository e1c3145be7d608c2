/*
 * Shows the progress graph of one exercise. viewDidLoad shows a progress overlay and, after the
 * loading delay, opens the tracker connection, reads every LOG set of the exercise, closes the
 * connection, and then either fills the graph or shows the read failure. configureGraphData turns
 * each row into two points with the same date, one per series, so data and data2 stay aligned by
 * index.
 */
#include "body/GraphController.h"

#include "body/BodyTracker.h"
#include "body/CQGraphView.h"
#include "body/GraphPoint.h"
#include "core/KVStyle.h"
#include "core/SQLiteStatement.h"
#include "core/VXConvertUnitUtility.h"
#include "platform/components/ProgressOverlay.h"
#include "platform/ui/Label.h"

std::shared_ptr<platform::ViewController> GraphController::presentForExercise(
    const std::string& name, platform::ViewController& presenter) {
    auto graph = std::make_shared<GraphController>();
    graph->setExerciseName(name);
    return graph->presentOver(presenter);
}

void GraphController::viewDidLoad() {
    CQGraphController::viewDidLoad();
    view()->setBackgroundColor(KVStyle::backgroundColor());
    platform::ProgressOverlay::showAddedTo(view(), true);
    keepCloseButtonOnTop();
    std::weak_ptr<GraphController> weak = sharedAs<GraphController>();
    // The weak reference lets a controller that has already closed skip the read. The overlay is
    // hidden after both success and failure.
    afterLoadingDelay([weak] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        self->openDB();
        const bool read = self->getLogsForExercise(self->exerciseName);
        self->closeDB();
        if (read) {
            self->configureGraphData();
        } else {
            self->showReadFailure();
        }
        platform::ProgressOverlay::hideFor(*self->view(), true);
    });
}

bool GraphController::getLogsForExercise(const std::string& name) {
    // The units are read once, not per set.
    const auto shown = VXConvertUnitUtility::weightOrDistanceFromDatabaseConverter();
    // The name is normalized before it goes into the SQL text. Rows are ordered by date, then by
    // set number as a number, so set "10" comes after set "9".
    auto rows = SQLiteStatement::checkedRows(
        database.handle(),
        "SELECT weight,date,exercise_musclegroup,reps FROM LOG where exercise_name='" +
            KVStyle::normalizeString(name) + "' order by date, CAST(set_nr as decimal) asc",
        [&shown](const SQLiteStatement& statement) {
            std::vector<std::string> row = {statement.textOrEmpty(0), statement.textOrEmpty(1),
                                            statement.textOrEmpty(2), statement.textOrEmpty(3)};
            // The muscle group picks the conversion, so Cardio rows get a distance in the display
            // unit instead of a weight.
            row[0] = shown(row[0], row[2]);
            return row;
        });
    const bool read = !rows.failed();
    // When the read fails, logData ends up empty instead of keeping the rows from an earlier read.
    logData = std::move(rows).valueOr({});
    return read;
}

void GraphController::configureGraphData() {
    // Cleared first, so a second call replaces the points instead of adding to them.
    data.clear();
    data2.clear();
    if (logData.empty()) {
        showNoData();
        return;
    }
    graph->title->setText(exerciseName);
    graph->setPointDistance(60);
    for (const auto& row : logData) {
        // Both points carry the row's date text, and their muscle group picks the unit texts in
        // their labels.
        auto first = GraphPoint::initWithID(row[1], static_cast<float>(BodyTracker::decimalValue(row[0])));
        auto second = GraphPoint::initWithID2(row[1], static_cast<float>(BodyTracker::decimalValue(row[3])));
        first->setMusclegroup(row[2]);
        second->setMusclegroup(row[2]);
        data.push_back(first);
        data2.push_back(second);
    }
    graph->setGraphWithDataPoints(data);
    graph->setGraphWithDataPoints2(data2);
    graph->setGoalShown(false);
    // data is not empty at this point, so the index of the last point is at least 0.
    graph->scrollToPoint(static_cast<long>(data.size()) - 1, true);
    graph->setWeightTracker(false);
}
