/*
 * Shows the log calendar: a month view that marks days that have logs, and a table of the selected
 * day's workouts, which can begin with a LOGS row that opens the whole day. Selecting a day reads
 * two lists from the LOG table: the workout names, and the exercise names of logs filed under
 * kPlaceholderWorkout. It then stores the date in the shared application state. On tablets,
 * choices are written into the split view's detail pane instead of pushing a new controller.
 * Export writes all logs to a CSV file in the documents folder and mails it as an attachment,
 * deleting the file when the mail sheet finishes or the export fails.
 */
#include "logging/LogCalendarViewController.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

#include "core/KVApplicationState.h"
#include "core/KVLogRow.h"
#include "core/KVReview.h"
#include "core/KVStyle.h"
#include "core/LogDateIndex.h"
#include "core/ReadFailure.h"
#include "core/SQLiteStatement.h"
#include "logging/KVLogCSVExporter.h"
#include "logging/LogDateTexts.h"
#include "logging/LogExerciseViewController.h"
#include "platform/components/ProgressOverlay.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/GregorianCalendar.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Device.h"
#include "platform/graphics/Image.h"
#include "platform/services/Analytics.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/TableViewCell.h"

namespace {

// How far slideTableIn moves the table to the left inside its animation.
constexpr double kSlideDistance = 480;
constexpr double kSlideDuration = 0.4;
// Posting the export this short delay later gives the run loop a turn to draw the progress overlay
// before the export, which runs on the main run loop, occupies it.
constexpr double kExportDelay = 0.01;
constexpr const char* kExportFileName = "Kelvaro.csv";
constexpr const char* kWorkoutSelectedEvent = "Selected View: Logs -> Workout Selected";

std::string logsText() {
    return platform::LocalizedUI("LOGS", "LOGS");
}

std::filesystem::path exportPath() {
    return platform::FileLocations::documents() / kExportFileName;
}

// Adds the local zone's offset to the current instant, so an offset of +3600 seconds moves the
// date an hour later and its GMT fields read as local wall-clock time.
platform::Date localNow() {
    const auto now = platform::Clock::now();
    return now.addingSeconds(static_cast<double>(platform::TimeZone::local().secondsFromGMT(now)));
}

// Joins the short version and the build number with a dot, for example "2.1" and "45" give
// "2.1.45"; a missing key gives empty text on its side of the dot.
std::string bundleVersion() {
    const auto info = platform::Bundle::main().infoDictionary();
    auto text = [&info](const char* key) {
        auto found = info.find(key);
        return found == info.end() ? std::string() : found->second.stringValue().value_or("");
    };
    return text("CFBundleShortVersionString") + "." + text("CFBundleVersion");
}

// The column's texts into the rows; whether they were read (none are kept otherwise).
bool readTextColumn(sqlite3* connection, const std::string& sql, int column, std::vector<std::string>& rows) {
    auto texts = SQLiteStatement::checkedRows(
        connection, sql, [column](const SQLiteStatement& row) { return row.textOrEmpty(column); });
    const bool read = !texts.failed();
    rows = std::move(texts).valueOr({});
    return read;
}

}  // namespace

LogCalendarViewController::LogCalendarViewController(bool sunday)
    : CQCalendarMonthTableViewController(sunday) {
    setTitle(platform::LocalizedUI("LOGS", "Logs"));
}

LogCalendarViewController::~LogCalendarViewController() = default;

// MARK: Statements

std::string LogCalendarViewController::datesStatement(const std::string& fromDate,
                                                      const std::string& toDate) {
    // BETWEEN is inclusive and compares the stored text. The caller passes an end one day past the
    // range, so entries of the last day that carry a time after the bare date text still fall
    // inside.
    return "SELECT DISTINCT date FROM LOG where date between '" + KVStyle::normalizeString(fromDate) +
           "' and '" + KVStyle::normalizeString(toDate) + "'  order by log_id asc";
}

std::string LogCalendarViewController::workoutsStatement(const std::string& dayKey) {
    return "SELECT DISTINCT workout_name FROM LOG where " + LogDateIndex::prefixCondition("date", dayKey) +
           " order by workout_name asc";
}

std::string LogCalendarViewController::exerciseLogsStatement(const std::string& dayKey) {
    // Column 1 of these rows is what getAllExerciseLogsFromTableLogForDate collects into
    // exerciseNames.
    return KVLogRow::selectStatement() + " where " + LogDateIndex::prefixCondition("LOG.date", dayKey) +
           " and workout_name = '" + kPlaceholderWorkout + "'";
}

bool LogCalendarViewController::getDatesFromTableLogFrom(const std::string& fromDate,
                                                         const std::string& toDate) {
    const bool read = readTextColumn(db.handle(), datesStatement(fromDate, toDate), 0, datesFromTableLog);
    for (auto& date : datesFromTableLog) {
        // Cuts each stored value to its first ten characters so it compares equal to the day keys
        // built in calendarMonthViewMarksFromDate.
        date = date.substr(0, 10);
    }
    return read;
}

bool LogCalendarViewController::getWorkoutsFromTableLogForDate(const std::string& dayKey) {
    const bool read = readTextColumn(db.handle(), workoutsStatement(dayKey), 0, workoutsFromTableLog);
    // Placeholder-workout logs are reached only through the LOGS row, so they never appear as a
    // workout row.
    std::erase(workoutsFromTableLog, std::string(kPlaceholderWorkout));
    return read;
}

bool LogCalendarViewController::getAllExerciseLogsFromTableLogForDate(const std::string& dayKey) {
    std::vector<std::string> names;
    const bool read = readTextColumn(db.handle(), exerciseLogsStatement(dayKey), 1, names);
    exerciseNames.clear();
    for (auto& name : names) {
        // Drops repeated names but keeps the order in which they were first read; A, B, A gives A,
        // B.
        if (std::find(exerciseNames.begin(), exerciseNames.end(), name) == exerciseNames.end()) {
            exerciseNames.push_back(std::move(name));
        }
    }
    return read;
}

// MARK: Lifecycle

void LogCalendarViewController::viewDidLoad() {
    std::weak_ptr<LogCalendarViewController> weak = sharedAs<LogCalendarViewController>();
    // The observer captures only a weak pointer, so a notification after the controller is gone
    // does nothing.
    styleObserver = platform::NotificationCenter::defaultCenter().addObserver(
        "KVStyleDidChangeNotification", [weak](const platform::Notification&) {
            if (auto self = weak.lock()) {
                self->styleDidChangeNotification();
            }
        });
    platform::Analytics::logEvent("Selected View: Logs");
    monthView->setBackgroundColor(KVStyle::backgroundColor());
    tableView->setBackgroundColor(platform::Color::clear());
    tableView->setSeparatorStyle(platform::TableViewSeparatorStyle::SingleLine);
    tableView->setTableFooterView(platform::View::create());
    view()->setBackgroundColor(KVStyle::backgroundColor());
    // Turns a member function into a bar button action that calls it only while the controller
    // still exists.
    auto action = [weak](void (LogCalendarViewController::*method)()) {
        return [weak, method] {
            if (auto self = weak.lock()) {
                (self.get()->*method)();
            }
        };
    };
    navigationItem()->setLeftBarButtonItem(platform::BarButtonItem::withTitle(
        platform::LocalizedUI("Today", "Today"), platform::BarButtonItemStyle::Plain,
        action(&LogCalendarViewController::today)));
    exportButton = platform::BarButtonItem::withTitle(platform::LocalizedUI("ExportButton", "Export"),
                                                      platform::BarButtonItemStyle::Plain,
                                                      action(&LogCalendarViewController::exportLogs));
    navigationItem()->setRightBarButtonItem(exportButton);
    tableView->reloadData();
    const auto now = localNow();
    monthView->selectDate(now);
    selectDay(now);
    const auto& device = platform::Device::current();
    // Previewing is registered only on phones with force touch running system version 9 or later.
    if (device.systemMajorVersion() >= 9 && device.forceTouchAvailable && !device.isTablet()) {
        registerForPreviewing(
            std::weak_ptr<platform::PreviewingDelegate>(sharedAs<LogCalendarViewController>()), monthView);
    }
}

void LogCalendarViewController::viewWillAppear(bool animated) {
    CQCalendarMonthTableViewController::viewWillAppear(animated);
    monthView->reload();
    // The workout rows are cleared before the reload. If there is no shared state, they stay empty
    // until another day is selected, while exerciseNames keeps its old contents.
    workoutsFromTableLog.clear();
    tableView->reloadData();
    KVReview::defaultReview().logVersion(bundleVersion());
    // Reselects the day stored in the shared state, which selectDay writes on every selection, so
    // returning to this screen shows the last chosen day.
    if (auto delegate = KVApplicationState::shared()) {
        const auto date = delegate->myDate;
        monthView->selectDate(date);
        selectDay(date);
    }
}

void LogCalendarViewController::styleDidChangeNotification() {
    view()->setBackgroundColor(KVStyle::backgroundColor());
    monthView->setBackgroundColor(KVStyle::backgroundColor());
    monthView->reload();
    tableView->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    tableView->reloadData();
}

// MARK: Calendar

std::vector<bool> LogCalendarViewController::calendarMonthViewMarksFromDate(CQCalendarMonthView&,
                                                                            platform::Date fromDate,
                                                                            platform::Date toDate) {
    // Rebuilt on every call, with one flag for each day from fromDate to toDate inclusive; after a
    // failed read the dates list is empty and no day is marked.
    dateMarksArray.clear();
    if (!getDatesFromTableLogFrom(LogDateTexts::description(fromDate),
                                  LogDateTexts::description(toDate.addingSeconds(86400)))) {
        ReadFailure::tell();
    }
    const auto gmt = platform::TimeZone::gmt();
    // Each step adds one day through GMT calendar fields, so a range from the first to the
    // thirtieth of a month yields thirty flags.
    for (auto date = fromDate; date <= toDate;) {
        const auto key = LogDateTexts::dayKey(date);
        dateMarksArray.push_back(std::find(datesFromTableLog.begin(), datesFromTableLog.end(), key) !=
                                 datesFromTableLog.end());
        auto fields = platform::GregorianCalendar::fields(date, gmt);
        fields.day += 1;
        date = platform::GregorianCalendar::date(fields, gmt);
    }
    return dateMarksArray;
}

void LogCalendarViewController::calendarMonthViewDidSelectDate(CQCalendarMonthView&, platform::Date date) {
    selectDay(date);
}

void LogCalendarViewController::calendarMonthViewMonthDidChange(CQCalendarMonthView& view,
                                                                platform::Date date, bool animated) {
    // The base class handles the month change first; then the date shown is selected and its
    // workouts are loaded.
    CQCalendarMonthTableViewController::calendarMonthViewMonthDidChange(view, date, animated);
    monthView->selectDate(date);
    selectDay(date);
    tableView->reloadData();
}

void LogCalendarViewController::selectDay(platform::Date date) {
    const auto key = LogDateTexts::dayKey(date);
    // Both reads run even if the first fails, and a failure is reported once. Whatever a failed
    // read produced is left empty rather than stale.
    const bool workoutsRead = getWorkoutsFromTableLogForDate(key);
    const bool logsRead = getAllExerciseLogsFromTableLogForDate(key);
    if (!workoutsRead || !logsRead) {
        ReadFailure::tell();
    }
    slideTableIn();
    // The date is stored before the reload and the detail pane update, because
    // didSelectRowAtIndexPath and showDayInDetailPane read it back from the shared state.
    if (auto delegate = KVApplicationState::shared()) {
        delegate->myDate = date;
    }
    tableView->reloadData();
    if (KVStyle::isTablet()) {
        showDayInDetailPane();
    }
}

void LogCalendarViewController::slideTableIn() {
    const auto frame = tableView->frame();
    platform::View::animate(kSlideDuration, [this, frame] {
        auto away = frame;
        away.origin.x -= kSlideDistance;
        tableView->setFrame(away);
        tableView->setFrame(frame);
    });
}

void LogCalendarViewController::showDayInDetailPane() {
    // A day with only placeholder-workout logs opens the whole-day view directly.
    if (workoutsFromTableLog.empty() && !exerciseNames.empty()) {
        switchToDayView();
        return;
    }
    if (workoutsFromTableLog.empty()) {
        if (auto detail = detailPane()) {
            detail->workoutName.reset();
            // An empty day still updates the pane to the selected date with no workout, falling
            // back to now when there is no shared state.
            detail->dateSelected =
                KVApplicationState::shared() ? KVApplicationState::shared()->myDate : localNow();
            detail->workoutSet = true;
            detail->setTitle(std::nullopt);
            detail->reloadTable();
        }
        return;
    }
    // Row 0 is the LOGS row when hasLogsRow holds, so this opens the day view; otherwise it opens
    // the first workout.
    const platform::IndexPath first{0, 0};
    tableView->selectRowAtIndexPath(first, true, platform::TableViewScrollPosition::None);
    didSelectRowAtIndexPath(*tableView, first);
}

void LogCalendarViewController::today() {
    const auto now = localNow();
    monthView->selectDate(now);
    selectDay(now);
    slideTableIn();
    tableView->reloadData();
}

// MARK: Table

bool LogCalendarViewController::hasLogsRow() const {
    // The LOGS row appears when there are placeholder-workout logs or at least two workouts. One
    // workout and no placeholder logs gives a single workout row.
    return !exerciseNames.empty() || workoutsFromTableLog.size() >= 2;
}

std::optional<std::string> LogCalendarViewController::workoutForRow(long row) const {
    // With the LOGS row shown, row 0 maps to index -1 and returns nullopt, and row 1 maps to the
    // first workout. Any index past the end also returns nullopt.
    const long index = hasLogsRow() ? row - 1 : row;
    if (index < 0 || std::size_t(index) >= workoutsFromTableLog.size()) {
        return std::nullopt;
    }
    return workoutsFromTableLog[std::size_t(index)];
}

long LogCalendarViewController::numberOfRowsInSection(platform::TableView&, long) {
    return long(workoutsFromTableLog.size()) + (hasLogsRow() ? 1 : 0);
}

std::shared_ptr<platform::TableViewCell> LogCalendarViewController::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath) {
    auto cell = CQCalendarMonthTableViewController::cellForRowAtIndexPath(table, indexPath);
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Gray);
    cell->setBackgroundColor(KVStyle::cellBackgroundColor());
    auto label = cell->textLabel();
    const auto workout = workoutForRow(indexPath.row);
    // nullopt marks the LOGS row, drawn centered in orange with no image or disclosure indicator.
    if (!workout) {
        label->setText(logsText());
        label->setTextColor(KVStyle::orangeColor());
        label->setFont(KVStyle::fontFollowingContentSize(KVStyle::lightFontWithSize(17, false)));
        label->setTextAlignment(platform::TextAlignment::Center);
        cell->imageView()->setImage(std::nullopt);
        cell->setAccessoryType(platform::TableViewCellAccessoryType::None);
        return cell;
    }
    label->setText(*workout);
    label->setTextColor(KVStyle::cellTextColor());
    label->setFont(KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(17, false)));
    label->setTextAlignment(platform::TextAlignment::Left);
    cell->imageView()->setImage(platform::Image::named("809-clipboard"));
    cell->imageView()->setRenderingMode(platform::ImageRenderingMode::AlwaysTemplate);
    cell->imageView()->setTintColor(KVStyle::cellImageColor());
    cell->setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void LogCalendarViewController::didSelectRowAtIndexPath(platform::TableView& table,
                                                        const platform::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    const auto workout = workoutForRow(indexPath.row);
    // A tap on the LOGS row opens the whole day rather than a single workout.
    if (!workout || (indexPath.row == 0 && hasLogsRow())) {
        switchToDayView();
        return;
    }
    auto delegate = KVApplicationState::shared();
    const auto date = delegate ? delegate->myDate : localNow();
    // On tablets the existing detail pane is repointed at the workout. On phones a new controller
    // titled with the day is pushed.
    if (KVStyle::isTablet()) {
        if (auto detail = detailPane()) {
            detail->workoutName = *workout;
            detail->dateSelected = date;
            detail->workoutSet = true;
            detail->setTitle(*workout);
            detail->reloadTable();
        }
    } else {
        auto details = std::make_shared<LogExerciseViewController>();
        details->workoutName = *workout;
        details->dateSelected = date;
        details->workoutSet = true;
        details->setTitle(LogDateTexts::dayTitle(date));
        if (auto navigation = navigationController()) {
            navigation->pushViewController(details, true);
        }
    }
    platform::Analytics::logEvent(kWorkoutSelectedEvent);
}

// MARK: Day view

std::shared_ptr<LogExerciseViewController> LogCalendarViewController::detailPane() const {
    auto split = splitViewController();
    // The detail pane is the first controller of the navigation controller in the split view's
    // second slot. nullptr at any missing step leaves callers with nothing to update.
    if (!split || split->viewControllers().size() < 2) {
        return nullptr;
    }
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(split->viewControllers()[1]);
    if (!navigation || navigation->viewControllers().empty()) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<LogExerciseViewController>(navigation->viewControllers().front());
}

std::shared_ptr<LogExerciseViewController> LogCalendarViewController::dayViewController() const {
    auto details = std::make_shared<LogExerciseViewController>();
    // The month view's selection is optional; without one, the day view gets no title.
    details->dateSelected = monthView->dateSelected();
    details->workoutSet = false;
    if (details->dateSelected) {
        details->setTitle(LogDateTexts::dayTitle(*details->dateSelected));
    }
    return details;
}

void LogCalendarViewController::switchToDayView() {
    // Without a LOGS row there is no whole-day content to show, so nothing happens.
    if (!hasLogsRow()) {
        return;
    }
    platform::Analytics::logEvent("Selected View: Logs -> Dxray Button Pressed");
    if (!KVStyle::isTablet()) {
        if (auto navigation = navigationController()) {
            navigation->pushViewController(dayViewController(), true);
        }
        return;
    }
    if (auto detail = detailPane()) {
        detail->dateSelected = monthView->dateSelected();
        detail->workoutSet = false;
        detail->workoutName.reset();
        if (detail->dateSelected) {
            detail->setTitle(LogDateTexts::dayTitle(*detail->dateSelected));
        }
        detail->reloadTable();
    }
}

void LogCalendarViewController::switchToMonthView() {
    if (auto navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

std::shared_ptr<platform::ViewController>
LogCalendarViewController::previewingContextViewControllerForLocation(platform::PreviewingContext&,
                                                                      platform::Point) {
    // Each preview builds a fresh day view for the month view's selected date. The commit below
    // pushes another new instance, not the previewed one.
    return dayViewController();
}

void LogCalendarViewController::previewingContextCommitViewController(
    platform::PreviewingContext&, const std::shared_ptr<platform::ViewController>&) {
    if (auto navigation = navigationController()) {
        navigation->pushViewController(dayViewController(), true);
    }
}

// MARK: Export

void LogCalendarViewController::exportLogs() {
    const auto path = exportPath();
    // The overlay is shown before the export is queued, and the posted block hides it after the
    // export whether it succeeded or not.
    platform::ProgressOverlay::showAddedTo(view(), true);
    std::weak_ptr<LogCalendarViewController> weak = sharedAs<LogCalendarViewController>();
    platform::RunLoop::main().postDelayed(kExportDelay, [weak, path] {
        auto self = weak.lock();
        // If the controller is gone before the delayed block runs, no export happens.
        if (!self) {
            return;
        }
        self->exportCsv(path);
        platform::ProgressOverlay::hideFor(*self->view(), true);
    });
}

void LogCalendarViewController::exportCsv(const std::filesystem::path& path) {
    if (!KVLogCSVExporter::exportCsv(db.handle(), path)) {
        // A file cut short would mail part of the logs as if it were all of them.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        showExportFailure();
        return;
    }
    // Only a complete export is offered for mailing.
    mail(path);
}

void LogCalendarViewController::showExportFailure() {
    auto alert = platform::AlertController::create(
        platform::LocalizedUI("TransferAttention", "Attention"),
        platform::LocalizedUI("TransferError", "An error occurred during export. Please try again."),
        platform::AlertControllerStyle::Alert);
    alert->addAction(
        platform::AlertAction::create(platform::LocalizedUI("Ok", "OK"), platform::AlertActionStyle::Cancel));
    presentViewController(alert, true);
}

void LogCalendarViewController::mail(const std::filesystem::path& path) {
    // If mail can't be sent or the file can't be read, the file is left in the documents folder,
    // since only the mail completion below deletes it.
    if (!platform::MailComposer::canSendMail()) {
        return;
    }
    auto contents = platform::FileContents::read(path);
    if (!contents) {
        return;
    }
    auto composer = platform::MailComposer::create();
    composer->setMailComposeDelegate(
        std::weak_ptr<platform::MailComposerDelegate>(sharedAs<LogCalendarViewController>()));
    composer->setSubject(platform::LocalizedUI("ExportMailSubject", "Kelvaro Logs"));
    // The attachment takes the file's own name, kExportFileName.
    composer->addAttachmentData(std::move(*contents), "application/octet-stream", path.filename().string());
    composer->setMessageBody(platform::LocalizedUI("ExportMailBody", "My logs are attached to this e-mail."),
                             true);
    presentViewController(composer, true);
}

void LogCalendarViewController::mailComposeControllerDidFinishWithResultError(
    platform::MailComposer&, platform::MailComposeResult, const std::optional<std::string>&) {
    // The sheet is dismissed and the file deleted for every result, whether sent, saved, cancelled
    // or failed; the path is rebuilt with the same exportPath.
    dismissViewController(true);
    std::error_code ignored;
    std::filesystem::remove(exportPath(), ignored);
}
