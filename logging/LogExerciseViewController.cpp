/*
 * Shows the sets logged on one day, grouped into one table section per exercise, with a summary
 * card as the table header. reloadTable drives each load: it reads the totals and the day's LOG
 * rows, turns each row into display texts, groups the row indices by exercise name, then looks up
 * a picture for every section. Several arrays are kept in step by section index (names, muscle
 * groups, IDs, superset flags, icons and row-index lists). The section header draws the exercise,
 * its picture and a chart button that opens a graph. Tapping a row opens set logging for that
 * exercise, and the share button renders the table to a PNG and offers it with a message.
 */
#include "logging/LogExerciseViewController.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "body/GraphController.h"
#include "body/TimeGraphController.h"
#include "core/KVConstants.h"
#include "core/KVDefaults.h"
#include "core/KVLogRow.h"
#include "core/KVStyle.h"
#include "core/LogDateIndex.h"
#include "core/ReadFailure.h"
#include "core/SQLiteStatement.h"
#include "core/TrimmingZero.h"
#include "core/VXConvertUnitUtility.h"
#include "logging/AddLogTableViewCell.h"
#include "logging/ExerciseAddLogViewController.h"
#include "logging/KVWorkoutSummaryTotalValue.h"
#include "logging/KVWorkoutSummaryViewController.h"
#include "logging/LogDateTexts.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/ContainedFile.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/Device.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PngCodec.h"
#include "platform/services/ActivityType.h"
#include "platform/services/ActivityViewController.h"
#include "platform/services/Analytics.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewRenderer.h"

namespace {

constexpr double kRowHeight = 45;
constexpr const char* kProductAddress = "https://kelvaro.app";

bool isTorsa() {
    return KVConstants::sharedInstance().isKelvaroTorsa();
}

// Strips at most one leading zero, so "05" gives "5" and "00" gives "0".
std::string dropLeadingZero(std::string digits) {
    if (!digits.empty() && digits.front() == '0') {
        digits.erase(0, 1);
    }
    return digits;
}

// The fixed 45-point height, scaled by the default font metrics only when the style follows
// dynamic type.
double rowHeight() {
    return KVStyle::usesDynamicType() ? platform::FontMetrics::defaultMetrics().scaledValue(kRowHeight)
                                      : kRowHeight;
}

// Trims spaces only, not other whitespace: " 3 " gives "3", and an all-space or empty text gives
// "".
std::string withoutSurroundingBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Text that does not start with a number parses as 0, so any unreadable value counts as zero
// wherever it is compared.
double numberOf(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

}  // namespace

LogExerciseViewController::LogExerciseViewController()
    : platform::TableViewController(platform::TableViewStyle::Plain) {}

// MARK: Statements

std::string LogExerciseViewController::exerciseLogsStatement(const std::optional<std::string>& workoutName,
                                                             const std::string& dayKey) {
    // The optional workout filter comes first and the day condition is always appended, so the
    // statement selects either every set of the day or only that workout's sets on the day.
    std::string statement = KVLogRow::selectStatement() + " where ";
    if (workoutName) {
        statement += "LOG.workout_name = '" + KVStyle::normalizeString(*workoutName) + "' and ";
    }
    return statement + LogDateIndex::prefixCondition("LOG.date", dayKey);
}

std::string LogExerciseViewController::timeText(const std::string& workoutTime) {
    // An all-zero time gives an empty text, and a text shorter than "HH:MM:SS" is returned
    // unchanged.
    if (workoutTime == "00:00:00" || workoutTime.size() < 8) {
        return workoutTime == "00:00:00" ? std::string() : workoutTime;
    }
    // Each two-digit field becomes its number plus a unit, or nothing when it is "00". For
    // "01:05:00" the parts are "1" with the hours unit, "5" with the minutes unit and an empty
    // seconds part, joined by single spaces.
    auto part = [&workoutTime](std::size_t position, const std::string& unit) {
        const auto digits = workoutTime.substr(position, 2);
        return digits == "00" ? std::string() : dropLeadingZero(digits) + " " + unit;
    };
    return part(0, platform::LocalizedUI("HoursShort", "H")) + " " +
           part(3, platform::LocalizedUI("Min", "Min.")) + " " +
           part(6, platform::LocalizedUI("SecondsShort", "Sec"));
}

// MARK: Lifecycle

void LogExerciseViewController::viewDidLoad() {
    // The observer holds only a weak reference, so a notification that arrives after the
    // controller is gone does nothing.
    std::weak_ptr<LogExerciseViewController> weak = sharedAs<LogExerciseViewController>();
    styleObserver = platform::NotificationCenter::defaultCenter().addObserver(
        "KVStyleDidChangeNotification", [weak](const platform::Notification&) {
            if (auto self = weak.lock()) {
                self->styleDidChangeNotification();
            }
        });
    platform::Analytics::logEvent("Selected View: Logs Details");
    tableView()->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    tableView()->setTableFooterView(platform::View::create());
    tableView()->setSeparatorStyle(platform::TableViewSeparatorStyle::SingleLine);
}

// Reloads on every appearance so that sets edited in the set-logging screen show up when it is
// dismissed.
void LogExerciseViewController::viewWillAppear(bool animated) {
    platform::TableViewController::viewWillAppear(animated);
    reloadTable();
}

// Tablets allow only the two landscape orientations, and every other device allows only portrait.
unsigned LogExerciseViewController::supportedInterfaceOrientations() const {
    return KVStyle::isTablet() ? platform::InterfaceOrientationMaskLandscapeLeft |
                                     platform::InterfaceOrientationMaskLandscapeRight
                               : platform::InterfaceOrientationMaskPortrait;
}

// Cell colours are applied in cellForRowAtIndexPath, so the reload is what repaints the existing
// rows in the new style.
void LogExerciseViewController::styleDidChangeNotification() {
    tableView()->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    tableView()->reloadData();
}

// MARK: Load

void LogExerciseViewController::reloadTable() {
    // Emptying both lists first means a load with no selected day, or a failed read, leaves an
    // empty table instead of the previous day's rows.
    logs.clear();
    exerciseNames.clear();
    const bool totalsRead = configureSummaryViewControllerAsHeaderForTableView();
    if (dateSelected) {
        const bool setsRead =
            getExerciseLogsFromTableLogForWorkout(shownWorkout(), LogDateTexts::dayKey(*dateSelected));
        // One failure notice covers both reads, whichever of them failed.
        if (!totalsRead || !setsRead) {
            ReadFailure::tell();
        }
        // Grouping must run before the icon lookups, because it sizes exerciseIcons to one entry
        // per section, and the lookups write into it by index.
        groupIntoSections();
        for (std::size_t section = 0; section < exerciseNames.size(); ++section) {
            getExerciseIconsforNames(exerciseNames[section], section);
        }
    } else {
        groupIntoSections();
    }
    // The share button is added only when at least one exercise section exists.
    if (!exerciseIcons.empty()) {
        std::weak_ptr<LogExerciseViewController> weak = sharedAs<LogExerciseViewController>();
        navigationItem()->setRightBarButtonItem(
            platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Action, [weak] {
                if (auto self = weak.lock()) {
                    self->shareLogs();
                }
            }));
    }
    tableView()->reloadData();
}

// Gives the workout name only while workoutSet is on; otherwise nothing, which selects every set
// of the day.
std::optional<std::string> LogExerciseViewController::shownWorkout() const {
    return workoutSet ? workoutName : std::nullopt;
}

void LogExerciseViewController::groupIntoSections() {
    logsForCell.clear();
    exerciseMusclegroupArray.clear();
    exerciseIDs.clear();
    supersetArray.clear();
    // Sections follow the order of exerciseNames. With row names [Squat, Bench, Squat] the result
    // is [[0, 2], [1]]. Each list has at least one entry because every name was collected from
    // logs, so front() is always valid.
    for (const auto& name : exerciseNames) {
        std::vector<std::size_t> rows;
        for (std::size_t index = 0; index < logs.size(); ++index) {
            if (logs[index][DetailRow::kName] == name) {
                rows.push_back(index);
            }
        }
        // The muscle group, ID and superset flag of a section are taken from its first row only.
        const auto& first = logs[rows.front()];
        exerciseMusclegroupArray.push_back(first[DetailRow::kMusclegroup]);
        exerciseIDs.push_back(first[DetailRow::kExerciseID]);
        supersetArray.push_back(first[DetailRow::kSuperset]);
        logsForCell.push_back(std::move(rows));
    }
    // Every section starts with the placeholder "icon", which stays in place when the EXERCISE
    // table has no picture for the name.
    exerciseIcons.assign(exerciseNames.size(), "icon");
}

// Returns false only when the totals could not be read. No selected day, or totals without logs or
// exercises, leave the table without a header and still count as success.
bool LogExerciseViewController::configureSummaryViewControllerAsHeaderForTableView() {
    summaryCard.reset();
    tableView()->setTableHeaderView(nullptr);
    if (!dateSelected) {
        return true;
    }
    KVWorkoutSummaryTotalValue totals;
    // When no workout is shown, an empty workout name is passed for the whole day.
    if (!totals.calculateWithWorkoutName(shownWorkout().value_or(""), LogDateTexts::dayKey(*dateSelected))) {
        return false;
    }
    if (totals.arrayOfLogs.empty() || totals.arrayOfExercises.empty()) {
        return true;
    }
    summaryCard = std::make_shared<KVWorkoutSummaryViewController>();
    summaryCard->hideHeader = true;
    summaryCard->setTotals(totals);
    summaryCard->preferredWidth = tableView()->bounds().width();
    auto card = summaryCard->view();
    // The card is laid out from a zero frame, so its bounds come out at the size its content needs
    // for preferredWidth.
    card->setFrame({});
    card->setNeedsLayout();
    card->layoutIfNeeded();
    // The holder takes the card's laid-out size, because the table sizes a header from that view's
    // frame. The flexible mask then keeps the card filling the holder.
    auto holder = platform::View::create(card->bounds());
    card->setFrame(holder->bounds());
    card->setAutoresizingMask(platform::AutoresizingFlexibleWidth | platform::AutoresizingFlexibleHeight);
    holder->addSubview(card);
    tableView()->setTableHeaderView(holder);
    return true;
}

// Builds the display texts of one LOG row. For a non-cardio set " 2" with weight "60" and reps
// "8", the line reads "#2: 60", the weight unit, " x 8" and the reps word.
LogExerciseViewController::DetailRow LogExerciseViewController::detailRow(
    const std::string& exercise, const std::string& notes, const std::string& workout,
    const std::string& setNumber, const std::string& weight, const std::string& reps, const std::string& date,
    const std::string& musclegroup, const std::string& exerciseID, const std::string& superset,
    const std::string& workoutTime, const std::string& calories) const {
    const auto time = timeText(workoutTime);
    const auto converted =
        VXConvertUnitUtility::convertWeightOrDistanceValueFromDatabase(weight, musclegroup);
    // Falls back to the stored text when the unit conversion gives nothing.
    const auto weightText = TrimmingZero::stringByTrimmingZero(converted.value_or(weight));
    // A weight that is empty or normalizes to 0 selects the lines without a weight.
    const bool noWeight = weightText.empty() || numberOf(KVStyle::normalizeValue(weightText)) == 0;
    const auto set = withoutSurroundingBlanks(setNumber);
    const auto repsText = TrimmingZero::stringByTrimmingZero(reps);
    auto unit = [](const char* key) {
        const auto name = KVDefaults::group().stringForKey(key).value_or("");
        return platform::LocalizedUI(name, name);
    };
    std::string line;
    // Cardio rows read the weight field as a distance and the reps field as minutes.
    if (musclegroup == VXConvertUnitUtility::kCardioMuscleGroup) {
        const auto minutes = platform::LocalizedUI("Min", "Min.");
        line = noWeight ? "#" + set + ": " + repsText + " " + minutes
                        : "#" + set + ": " + weightText + " " + unit(VXConvertUnitUtility::kUnitDistanceKey) +
                              " x " + repsText + " " + minutes;
    } else if (noWeight && isTorsa()) {
        line = "#" + set + ": " + time;
    } else {
        const auto repetitions = platform::LocalizedUI("Reps", "reps.");
        line = noWeight ? "#" + set + ": " + repsText + " " + repetitions
                        : "#" + set + ": " + weightText + " " + unit(VXConvertUnitUtility::kUnitWeightKey) +
                              " x " + repsText + " " + repetitions;
    }
    // Calories are stored as std::to_string of the parsed number, so "120" becomes "120.000000",
    // and unreadable text becomes "0.000000".
    const auto energy = VXConvertUnitUtility::convertCaloriesValueFromDatabase(calories).value_or(calories);
    return DetailRow{{exercise, notes, line, workout, musclegroup, exerciseID, date, time,
                      std::to_string(numberOf(energy)), superset}};
}

// Returns whether the statement ran. After a failed read logs is emptied, so no stale sets remain.
bool LogExerciseViewController::getExerciseLogsFromTableLogForWorkout(
    const std::optional<std::string>& workout, const std::string& dayKey) {
    // Cleared here so that the IDs are rebuilt only by groupIntoSections, in section order.
    exerciseIDs.clear();
    auto rows = SQLiteStatement::checkedRows(
        db.handle(), exerciseLogsStatement(workout, dayKey), [this](const SQLiteStatement& row) {
            // Columns are passed by position: 1 exercise, 6 notes, 2 workout, 3 set, 4 weight, 5
            // reps, 7 date, 8 muscle group, 9 ID and 10 superset. A null time defaults to
            // "00:00:00" and null calories to "0".
            return detailRow(row.textOrEmpty(1), row.textOrEmpty(6), row.textOrEmpty(2), row.textOrEmpty(3),
                             row.textOrEmpty(4), row.textOrEmpty(5), row.textOrEmpty(7), row.textOrEmpty(8),
                             row.textOrEmpty(9), row.textOrEmpty(10), row.textColumn(11).value_or("00:00:00"),
                             row.textColumn(12).value_or("0"));
        });
    const bool read = !rows.failed();
    logs = std::move(rows).valueOr({});
    exerciseNames.clear();
    // Collects each exercise name once, in the order it first appears among the rows. This order
    // becomes the section order.
    for (const auto& log : logs) {
        const auto& name = log[DetailRow::kName];
        if (std::find(exerciseNames.begin(), exerciseNames.end(), name) == exerciseNames.end()) {
            exerciseNames.push_back(name);
        }
    }
    return read;
}

// When several rows match, the last non-null IMAGE wins. With no match, the placeholder set by
// groupIntoSections stays.
void LogExerciseViewController::getExerciseIconsforNames(const std::string& name, std::size_t index) {
    SQLiteStatement statement(
        db.handle(), "SELECT IMAGE FROM EXERCISE where name = '" + KVStyle::normalizeString(name) + "'");
    while (statement.stepRow()) {
        if (auto picture = statement.textColumn(0)) {
            exerciseIcons[index] = *picture;
        }
    }
}

// MARK: Table

const LogExerciseViewController::DetailRow& LogExerciseViewController::rowAt(
    const platform::IndexPath& indexPath) const {
    // The section's index list maps the table row to its position in logs.
    return logs[logsForCell[std::size_t(indexPath.section)][std::size_t(indexPath.row)]];
}

long LogExerciseViewController::numberOfRowsInSection(platform::TableView&, long section) {
    return long(logsForCell[std::size_t(section)].size());
}

std::optional<std::string> LogExerciseViewController::titleForHeaderInSection(platform::TableView&,
                                                                              long section) {
    return exerciseNames[std::size_t(section)];
}

std::optional<double> LogExerciseViewController::heightForRowAtIndexPath(platform::TableView&,
                                                                         const platform::IndexPath&) {
    return rowHeight();
}

std::optional<double> LogExerciseViewController::heightForHeaderInSection(platform::TableView&, long) {
    return rowHeight();
}

std::shared_ptr<platform::TableViewCell> LogExerciseViewController::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath) {
    // A reused cell is used only when it is an AddLogTableViewCell. Otherwise a new one is made
    // under the same identifier.
    auto cell = std::dynamic_pointer_cast<AddLogTableViewCell>(table.dequeueReusableCell("Cell"));
    if (!cell) {
        cell = AddLogTableViewCell::create("Cell");
    }
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Gray);
    cell->setBackgroundColor(KVStyle::cellBackgroundColor());
    const auto& row = rowAt(indexPath);
    auto style = [](platform::Label& label, const platform::Font& font, std::string text) {
        label.setTextColor(KVStyle::cellTextColor());
        label.setFont(KVStyle::fontFollowingContentSize(font));
        label.setText(std::move(text));
    };
    style(*cell->labelSets, KVStyle::regularFontWithSize(16, false), row[DetailRow::kSetLine]);
    style(*cell->labelNotes, KVStyle::lightFontWithSize(12, false), row[DetailRow::kNotes]);
    // Under isTorsa the time is left blank here, because the set line already shows it.
    style(*cell->labelTime, KVStyle::lightFontWithSize(10, false),
          isTorsa() ? std::string() : row[DetailRow::kTime]);
    std::string calories;
    // Calories are shown only when the setting is on and the stored value is not zero, with the
    // unit taken from the defaults.
    if (KVDefaults::group().boolForKey("settingCalories") && numberOf(row[DetailRow::kCalories]) != 0) {
        const auto unit =
            KVDefaults::group().stringForKey(VXConvertUnitUtility::kUnitCaloriesKey).value_or("");
        calories = TrimmingZero::stringByTrimmingZeroIndex(row[DetailRow::kCalories], 1) + " " +
                   platform::LocalizedUI(unit, unit);
    }
    style(*cell->labelCalories, KVStyle::lightFontWithSize(10, false), calories);
    // Superset rows get an orange bar, and every other row clears it, which also resets a reused
    // cell.
    cell->supersetView->setBackgroundColor(row[DetailRow::kSuperset] == "YES" ? KVStyle::orangeColor()
                                                                              : platform::Color::clear());
    return cell;
}

std::optional<platform::Image> LogExerciseViewController::sectionPicture(std::size_t section) const {
    const auto& picture = exerciseIcons[section];
    // Any ID other than "id" marks the picture as a bundled image name, used only when it is a
    // plain file name and otherwise replaced by "icon".
    if (exerciseIDs[section] != "id") {
        return platform::Image::named(platform::ContainedFile::isPlainName(picture) ? picture : "icon");
    }
    // For "id" rows the picture is Base64 image data, with "image" and "(null)" treated as
    // placeholders. Data that does not decode gives no image.
    if (picture == "image" || picture == "(null)") {
        return platform::Image::named("icon");
    }
    auto data = platform::Base64::decode(picture);
    return data ? platform::Image::decode(*data) : std::nullopt;
}

std::shared_ptr<platform::View> LogExerciseViewController::viewForHeaderInSection(platform::TableView&,
                                                                                  long section) {
    const double width = view()->frame().width();
    const auto& name = exerciseNames[std::size_t(section)];
    // The header is 150 points tall, but its content is one button of the unscaled 45-point row
    // height.
    auto header = platform::View::create(platform::Rect::make(0, 0, width, 150));
    auto button =
        platform::Button::create(platform::ButtonType::Custom, platform::Rect::make(0, 0, width, kRowHeight));
    button->setBackgroundImage(
        KVStyle::imageWithColor(KVStyle::headerBackgroundColor(), platform::Rect::make(0, 0, 1, 1)),
        platform::ControlStateNormal);
    // The title is set in a clear colour, so the button carries the name without drawing it. The
    // visible text is the label added below.
    button->setTitle(name, platform::ControlStateNormal);
    button->setTitleColor(platform::Color::clear(), platform::ControlStateNormal);
    std::weak_ptr<LogExerciseViewController> weak = sharedAs<LogExerciseViewController>();
    // The button holds only a weak reference, so it does not keep the controller alive.
    button->addAction(platform::ControlEvent::TouchUpInside, [weak, name] {
        if (auto self = weak.lock()) {
            self->showGraphForExerciseWithName(name);
        }
    });
    // The label starts after the 45-point picture and stops short of the chart icon placed 30
    // points from the right edge.
    auto label = platform::Label::create(platform::Rect::make(45, 0, width - 90, kRowHeight));
    label->setText(" " + name);
    label->setTextColor(KVStyle::orangeColor());
    label->setTextAlignment(platform::TextAlignment::Left);
    label->setBackgroundColor(platform::Color::clear());
    label->setFont(KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(18, false)));
    button->addSubview(label);
    auto chart = platform::ImageView::create(platform::Image::named("chart_orange"));
    chart->setFrame(platform::Rect::make(width - 30, 11, 23, 23));
    button->addSubview(chart);
    auto picture = platform::ImageView::create(sectionPicture(std::size_t(section)));
    picture->setFrame(platform::Rect::make(0, 0, kRowHeight, kRowHeight));
    picture->setCornerRadius(10);
    picture->setClipsToBounds(true);
    button->addSubview(picture);
    header->addSubview(button);
    return header;
}

// MARK: Graph and sharing

void LogExerciseViewController::showGraphForExerciseWithName(const std::string& name) {
    std::shared_ptr<platform::ViewController> popover;
    // Under isTorsa, a time graph is shown for the selected day. Otherwise the exercise graph is
    // presented.
    if (isTorsa()) {
        auto graph = std::make_shared<TimeGraphController>();
        graph->setExerciseName(name);
        if (dateSelected) {
            graph->setExerciseDate(*dateSelected);
        }
        popover = graph->presentOver(*this);
    } else {
        popover = GraphController::presentForExercise(name, *this);
    }
    // Keeps the earlier popover when this presentation returns none.
    if (popover) {
        popoverController = popover;
    }
}

// Renders the table's whole content, not only the visible part, at the device scale. Returns false
// when PNG encoding gives no bytes, otherwise whether the file was written.
bool LogExerciseViewController::makeScreenshot() {
    const auto picture =
        platform::ViewRenderer::contentImage(*tableView(), platform::Device::current().scale, true);
    const auto bytes = platform::PngCodec::encode(picture.bitmap());
    if (bytes.empty()) {
        return false;
    }
    return platform::FileContents::replace(
        platform::FileLocations::documents() / "screenshot.png",
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void LogExerciseViewController::shareLogs() {
    // Sharing needs both sets and a selected day, because the message names that day.
    if (logs.empty() || !dateSelected) {
        return;
    }
    // The result is not checked. The picture is attached below only if the file can be read back.
    makeScreenshot();
    const auto message = platform::stringWithFormat(
        platform::LocalizedUI("LogsShareMessage",
                              "Here are my logs from %@. \n\nCreated with Kelvaro for iOS."),
        {LogDateTexts::shortDate(*dateSelected)});
    std::vector<platform::ActivityItem> items{platform::ActivityItem::withText(message),
                                              platform::ActivityItem::withURL(kProductAddress)};
    if (auto picture =
            platform::Image::contentsOfFile(platform::FileLocations::documents() / "screenshot.png")) {
        items.push_back(platform::ActivityItem::withImage(std::move(*picture)));
    }
    auto sheet = platform::ActivityViewController::create(std::move(items));
    sheet->setExcludedActivityTypes(
        {platform::ActivityType::assignToContact, platform::ActivityType::copyToPasteboard});
    // System activity names lose their common prefix and become "Share Logs with …", and the event
    // records whether sharing finished or was cancelled.
    sheet->setCompletionWithItemsHandler(
        [](const std::optional<std::string>& activity, bool completed, const std::optional<std::string>&) {
            std::string name = activity.value_or("");
            const std::string prefix = "com.apple.UIKit.activity.";
            if (name.rfind(prefix, 0) == 0) {
                name = "Share Logs with " + name.substr(prefix.size());
            }
            platform::Analytics::logEvent("Sharing", {{name, completed ? "done" : "canceled"}});
        });
    // On tablets the sheet is a popover anchored to the right bar button, which reloadTable set to
    // the share button, with no arrow.
    if (KVStyle::isTablet()) {
        sheet->setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
        auto popover = sheet->popoverPresentationController();
        popover->setBarButtonItem(navigationItem()->rightBarButtonItem());
        popover->setPermittedArrowDirections(platform::PopoverArrowDirectionNone);
    }
    presentViewController(sheet, true);
}

// MARK: Set logging

void LogExerciseViewController::didSelectRowAtIndexPath(platform::TableView& table,
                                                        const platform::IndexPath& indexPath) {
    // Under isTorsa, rows only flash their selection and open nothing.
    if (isTorsa()) {
        table.deselectRowAtIndexPath(indexPath, true);
        return;
    }
    openSetLogging(indexPath);
}

void LogExerciseViewController::openSetLogging(const platform::IndexPath& indexPath) {
    const auto section = std::size_t(indexPath.section);
    // The new log entry takes the date of the section's last row. If that text does not parse,
    // dateForDB is left unchanged.
    const auto& lastOfSection = logs[logsForCell[section].back()];
    auto log = std::make_shared<ExerciseAddLogViewController>();
    log->workoutName = rowAt(indexPath)[DetailRow::kWorkout];
    if (auto date = LogDateTexts::dateFromLogText(lastOfSection[DetailRow::kDate])) {
        log->dateForDB = *date;
    }
    // With a workout name, every section is passed and the screen starts at the tapped exercise.
    // Without one, only the tapped exercise is passed, at index 0.
    if (workoutName) {
        log->swipeIndex = section;
        log->exerciseListForWorkout = exerciseNames;
        log->exerciseMusclegroupArray = exerciseMusclegroupArray;
        log->exerciseIDsArray = exerciseIDs;
        log->supersetArray = std::make_shared<std::vector<std::string>>(supersetArray);
        log->dateChanged = true;
    } else {
        log->swipeIndex = 0;
        log->exerciseListForWorkout = {exerciseNames[section]};
        log->exerciseIDsArray = {exerciseIDs[section]};
        log->exerciseMusclegroupArray = {exerciseMusclegroupArray[section]};
        log->supersetArray = std::make_shared<std::vector<std::string>>(1, supersetArray[section]);
    }
    if (KVStyle::isTablet()) {
        auto navigation = platform::NavigationController::create(log);
        navigation->setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
        auto popover = navigation->popoverPresentationController();
        // On tablets the popover points right at a 10-point-wide strip 50 points in from the row's
        // right edge.
        const auto row = tableView()->rectForRowAtIndexPath(indexPath);
        popover->setSourceView(tableView());
        popover->setSourceRect(platform::Rect::make(row.width() - 50, row.origin.y, 10, row.height()));
        popover->setPermittedArrowDirections(platform::PopoverArrowDirectionRight);
        popoverController = navigation;
        presentViewController(navigation, true);
    } else if (auto stack = navigationController()) {
        stack->pushViewController(log, true);
    }
    platform::Analytics::logEvent("Selected View: Logs Details Taped");
}
