/*
 * Builds the graph screen for one body value. The view first shows a progress overlay; after a
 * loading delay, configureGraphData turns the newest-first history rows into oldest-first graph
 * points and draws them with the average of all values as the goal line. It then marks the point
 * at index, scrolling to it first when index is above 5.
 */
#include "body/WeightTrackerGraphViewController.h"

#include <cstdio>

#include "body/CQGraphView.h"
#include "body/GraphPoint2.h"
#include "core/KVStyle.h"
#include "platform/components/ProgressOverlay.h"
#include "platform/foundation/Locale.h"
#include "platform/ui/Label.h"

void WeightTrackerGraphViewController::viewDidLoad() {
    CQGraphController::viewDidLoad();
    view()->setBackgroundColor(KVStyle::backgroundColor());
    platform::ProgressOverlay::showAddedTo(view(), true);
    keepCloseButtonOnTop();
    // The weak pointer lets the delayed closure do nothing once the screen is gone, instead of
    // keeping it alive.
    std::weak_ptr<WeightTrackerGraphViewController> weak = sharedAs<WeightTrackerGraphViewController>();
    afterLoadingDelay([weak] {
        if (auto self = weak.lock()) {
            self->configureGraphData();
            platform::ProgressOverlay::hideFor(*self->view(), true);
        }
    });
}

void WeightTrackerGraphViewController::configureGraphData() {
    dataa.clear();
    if (logDataa.empty()) {
        showNoData();
        return;
    }
    graph->title->setText(title().value_or(""));
    graph->title->setTextColor(KVStyle::cellTextColor());
    graph->setPointDistance(60);
    double sum = 0;
    // Walking the rows in reverse puts the oldest value first, so it sits at the left of the
    // graph.
    for (auto row = logDataa.rbegin(); row != logDataa.rend(); ++row) {
        const auto value = static_cast<float>(BodyTracker::decimalValue(row->value));
        auto point = GraphPoint2::initWithID(row->dayKey, value);
        point->setUnitForYlabel(unit2);
        dataa.push_back(point);
        sum += value;
    }
    graph->setGraphWithDataPoints(dataa);
    // logDataa is not empty here, so the division is defined. For example, 80.0 and 81.5 give
    // 80.75, which shows as "Ø 80,75" in a locale whose decimal separator is a comma.
    const double average = sum / static_cast<double>(logDataa.size());
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", average);
    std::string averageText = text;
    if (const auto point = averageText.find('.'); point != std::string::npos) {
        averageText.replace(point, 1, platform::Locale::current().decimalSeparator);
    }
    graph->setGoalTitle("Ø " + averageText);
    graph->setGoalValue(static_cast<float>(average));
    graph->setGoalShown(true);
    graph->setWeightTracker(true);
    // Scrolling happens only when index is above 5, but the bubble is shown for every index.
    if (index > 5) {
        graph->scrollToPoint(index, true);
    }
    graph->showIndicatorForPoint(index);
}
