// The set history of the set-logging screen: days of sets, paging, editing, delete and move.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/CQScale.h"
#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "core/KVStyle.h"
#include "core/SQLiteConnection.h"
#include "core/TrimmingZero.h"
#include "core/VXConvertUnitUtility.h"
#include "core/WatchedWrite.h"
#include "core/WriteFailure.h"
#include "logging/AddLogTableViewCell.h"
#include "logging/ExerciseAddLogViewController.h"
#include "logging/ExerciseEditLogViewController.h"
#include "logging/LogStatements.h"
#include "logging/SetLogRules.h"
#include "logging/VXUnitTextField.h"
#include "platform/components/FormSheetPresenter.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/graphics/Device.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"

namespace {

// Every row is this height; headers of past days take kHeaderHeight, today's header takes none,
// and the footer with the show-next-day button is kFooterHeight tall.
constexpr double kRowHeight = 44;
constexpr double kHeaderHeight = 35;
constexpr double kFooterHeight = 44;
constexpr const char* kCellIdentifier = "Cell";

// Positions of the fields in a log row as the database returns it; every read goes through
// column() with one of these.
enum RowColumn : std::size_t {
    kLogID = 0,
    kExerciseName = 1,
    kSetNumber = 3,
    kWeight = 4,
    kReps = 5,
    kNotes = 6,
    kDate = 7,
    kMusclegroup = 8,
    kWorkoutTime = 10,
    kCalories = 11,
};

// A row that is too short gives an empty string, so atol or atof on a missing field reads 0.
std::string column(const std::vector<std::string>& row, std::size_t index) {
    return index < row.size() ? row[index] : "";
}

// Finds the row's set while it is the set the row was read from.
std::string sameSetQuery(const std::vector<std::string>& row) {
    // Matching uses the log ID together with the normalized exercise name and date; an ID that
    // does not parse becomes 0.
    return LogStatements::sameSet(std::atol(column(row, kLogID).c_str()),
                                  KVStyle::normalizeString(column(row, kExerciseName)),
                                  KVStyle::normalizeString(column(row, kDate)));
}

// True for an empty weight or one whose normalized value parses to 0, such as "0.0"; both callers
// then leave the weight field empty instead of showing a zero.
bool isZeroOrEmpty(const std::string& weight) {
    return weight.empty() || std::atof(KVStyle::normalizeValue(weight).c_str()) == 0;
}

// Day keys use this pattern in GMT, so a key and the date parsed back from it name the same
// calendar day in any device time zone.
platform::DateFormatter keyFormatter() {
    return platform::DateFormatter("yyyy-MM-dd", platform::TimeZone::gmt());
}

// Change name attached to watched statements: a delete always carries it, and so does the last
// statement of an in-order batch.
constexpr const char* kLogChanges = "iOSaddLogChanges";

// Statements the watch takes in order, told of the change with the last; each must change its set.
std::vector<WatchedStatement> inOrderForWatch(const std::vector<std::string>& statements) {
    // Three statements become three entries, and only the third carries kLogChanges; an empty list
    // gives an empty result.
    std::vector<WatchedStatement> watched;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        watched.push_back(
            {statements[i],
             i + 1 == statements.size() ? std::optional<std::string>(kLogChanges) : std::nullopt, true});
    }
    return watched;
}

}  // namespace

// Same form as the stored day keys, so it can be compared with a section's logDateKey to find
// today.
std::string ExerciseAddLogViewController::dayKey(platform::Date date) const {
    return keyFormatter().stringFromDate(date);
}

// Number of days shown for the current exercise, cached as text per exercise name. An exercise
// seen for the first time gets "1", so one day shows, and text that does not parse reads as 0.
long ExerciseAddLogViewController::showLevel() {
    if (!cacheOfSectionShowLevel) {
        cacheOfSectionShowLevel = std::make_shared<std::map<std::string, std::string>>();
    }
    // try_emplace inserts "1" only when the exercise has no entry and leaves an existing level
    // untouched.
    auto [found, inserted] = cacheOfSectionShowLevel->try_emplace(currentExerciseName(), "1");
    return std::atol(found->second.c_str());
}

void ExerciseAddLogViewController::setShowLevel(long level) {
    // Creates the cache if it is absent before it is indexed; the returned level is not needed.
    showLevel();
    (*cacheOfSectionShowLevel)[currentExerciseName()] = std::to_string(level);
}

// Rebuilds the day list for days up to date. It reads every day key, keeps the keys not after
// date, marks which days show, and reads rows only for the shown days. It then refreshes the
// footer and editing state. Returns false and sets historyUnread_ when a read fails.
bool ExerciseAddLogViewController::fillSectionArrayByDate(platform::Date date) {
    showLevel();
    auto& database = KVDatabase::defaultDatabase();
    // The database is open only for this read and is closed before the result is checked, so a
    // failed read still closes it.
    database.open();
    const auto keys = database.dateKeyArrayForExerciseNameChecked(currentExerciseName(), currentWorkoutName(),
                                                                  usePreviousLogsFlag);
    database.close();
    // A failed key read returns before sectionArray is touched, so the screen keeps its current
    // days.
    if (keys.failed()) {
        historyUnread_ = true;
        return false;
    }
    // Days are read when they are shown, so a long history costs only its shown days.
    std::vector<std::shared_ptr<LogSectionModel>> sections;
    const auto formatter = keyFormatter();
    for (const auto& key : *keys) {
        auto section = std::make_shared<LogSectionModel>();
        section->logDateKey = key;
        // A key that does not parse gets a default-constructed Date, which filterSectionArray
        // compares like any other date.
        section->logDate = formatter.dateFromString(key).value_or(platform::Date{});
        sections.push_back(std::move(section));
    }
    // The current list is moved aside so that a failed row read below can put it back.
    auto shown = std::move(sectionArray);
    sectionArray = filterSectionArray(sections, date);
    // Marks the first day as today when its key matches date's key, and marks how many days show.
    prepareSectionArrayByDateKey(dayKey(date));
    for (auto& section : sectionArray) {
        // Rows are read only for shown days; one failed read stops the whole rebuild.
        if (section->willShowSection && !loadRowsOfSection(*section)) {
            // The screen keeps the days it showed.
            sectionArray = std::move(shown);
            return false;
        }
    }
    // Cleared only after every shown day has been read, so refuseRenumberingOfUnreadDay stops
    // refusing only after a full read.
    historyUnread_ = false;
    prepareFooter();
    // Editing stays on only while the first day is still today.
    keepEditingToToday();
    return true;
}

// Reads a day's rows on first need. A day that already has rows returns at once, while a day with
// no rows is read again on each call. Returns false when the read fails and leaves the day's rows
// unchanged.
bool ExerciseAddLogViewController::loadRowsOfSection(LogSectionModel& section) {
    if (!section.logArray.empty()) {
        return true;
    }
    const auto day = generateLogSectionWithExerciseName(currentExerciseName(), currentWorkoutName(),
                                                        section.logDateKey, true);
    // A null day means the read failed and generateLogSectionWithExerciseName has already set
    // historyUnread_.
    if (!day) {
        return false;
    }
    section.logArray = day->logArray;
    return true;
}

// Builds a day on its own from the database: key, parsed date and rows. On a failed read it sets
// historyUnread_ and returns null.
std::shared_ptr<LogSectionModel> ExerciseAddLogViewController::generateLogSectionWithExerciseName(
    const std::string& exerciseName, const std::string& workoutName, const std::string& dateKey,
    bool useNormalize) {
    auto& database = KVDatabase::defaultDatabase();
    database.open();
    auto rows = database.logArrayForExerciseNameChecked(exerciseName, workoutName, dateKey,
                                                        usePreviousLogsFlag, useNormalize);
    database.close();
    if (rows.failed()) {
        historyUnread_ = true;
        return nullptr;
    }
    auto section = std::make_shared<LogSectionModel>();
    section->logDateKey = dateKey;
    section->logDate = keyFormatter().dateFromString(dateKey).value_or(platform::Date{});
    section->logArray = *std::move(rows);
    return section;
}

// Keeps the days on or before date, in the order the keys were read; for example, with today's
// date, days logged for a later day are left out.
std::vector<std::shared_ptr<LogSectionModel>> ExerciseAddLogViewController::filterSectionArray(
    const std::vector<std::shared_ptr<LogSectionModel>>& sections, platform::Date date) const {
    std::vector<std::shared_ptr<LogSectionModel>> kept;
    std::copy_if(sections.begin(), sections.end(), std::back_inserter(kept),
                 [date](const auto& section) { return section->logDate <= date; });
    return kept;
}

// The first day always shows. If its key is dateKey it becomes today's section, and a level of 1
// rises to 2, so one past day shows beside today. After that the first showLevel() days show; with
// level 3 and five days, days 0 to 2 show. Flags that are already set are never cleared here.
void ExerciseAddLogViewController::prepareSectionArrayByDateKey(const std::string& dateKey) {
    if (!sectionArray.empty()) {
        auto& first = *sectionArray.front();
        first.willShowSection = true;
        if (first.logDateKey == dateKey) {
            first.willTodaySection = true;
            if (showLevel() == 1) {
                setShowLevel(2);
            }
        }
    }
    long level = showLevel();
    for (auto& section : sectionArray) {
        // A level of 0 or less adds nothing, so only the first day shows.
        if (level <= 0) {
            break;
        }
        section->willShowSection = true;
        --level;
    }
}

// Shown days are marked from the front, so this count is also the index of the first hidden day;
// numberOfSections and showNextSectionButtonClick depend on that.
long ExerciseAddLogViewController::calculateVisibleSections() const {
    return long(std::count_if(sectionArray.begin(), sectionArray.end(),
                              [](const auto& section) { return section->willShowSection; }));
}

long ExerciseAddLogViewController::calculateUnvisibleSections() const {
    return long(sectionArray.size()) - calculateVisibleSections();
}

void ExerciseAddLogViewController::prepareFooter() {
    // With fewer than two days, or with no hidden day, an empty view replaces the button footer.
    if (sectionArray.size() < 2 || calculateUnvisibleSections() == 0) {
        logListTableView->setTableFooterView(platform::View::create());
        return;
    }
    // The button footer is built once and reused on later calls.
    if (!footerView) {
        // Tablets take the table's width and phones take the screen width.
        const double width = platform::Device::current().isTablet()
                                 ? logListTableView->bounds().width()
                                 : platform::Device::current().screenSize.width;
        footerView = platform::View::create(platform::Rect::make(0, 0, width, kFooterHeight));
        footerView->setBackgroundColor(KVStyle::headerBackgroundColor());
        auto button = platform::Button::create(platform::ButtonType::Custom);
        button->setBackgroundColor(platform::Color::clear());
        // The icon follows the sort-order setting, which setNumbersForListing also reads.
        const bool descending = KVDefaults::group().boolForKey("sortLogsSettings");
        button->setImage(platform::Image::named(descending ? "889-sort-descending" : "890-sort-ascending"),
                         platform::ControlStateNormal);
        button->sizeToFit();
        auto frame = button->frame();
        // Centres the button in the footer; for example, a 30-wide button in a 320-wide footer
        // starts at x 145.
        frame.origin = {(width - frame.width()) / 2, (kFooterHeight - frame.height()) / 2};
        button->setFrame(frame);
        button->setAccessibilityIdentifier("showNextSectionButton");
        // A weak capture avoids a cycle: the controller holds footerView, which holds the button
        // and its action.
        std::weak_ptr<ExerciseAddLogViewController> weak = self();
        button->addAction(platform::ControlEvent::TouchUpInside, [weak] {
            if (auto strong = weak.lock()) {
                strong->showNextSectionButtonClick();
            }
        });
        footerView->addSubview(button);
    }
    logListTableView->setTableFooterView(footerView);
}

// Reveals the first hidden day. It reads that day's rows, shows the day and scrolls to it, then
// stores the new count as the level so later rebuilds keep the day shown. A failed read returns
// before the level or the table changes.
void ExerciseAddLogViewController::showNextSectionButtonClick() {
    const long visible = calculateVisibleSections();
    if (visible < long(sectionArray.size())) {
        if (!loadRowsOfSection(*sectionArray[std::size_t(visible)])) {
            return;
        }
        sectionArray[std::size_t(visible)]->willShowSection = true;
        logListTableView->reloadData();
        logListTableView->scrollToRowAtIndexPath({visible, 0}, platform::TableViewScrollPosition::Top, true);
    }
    // With every day already shown, this stores the current count and refreshes the footer and
    // table.
    setShowLevel(calculateVisibleSections());
    prepareFooter();
    logListTableView->reloadData();
}

// MARK: Editing

void ExerciseAddLogViewController::startEditingTable() {
    // Only today's rows can be edited. Today's section switches to hint text through
    // willEditSection and is reloaded before the table enters editing.
    resignFirstResponderForAllFields();
    if (!sectionArray.empty() && sectionArray.front()->willTodaySection) {
        sectionArray.front()->willEditSection = true;
        logListTableView->reloadSections({0}, platform::TableViewRowAnimation::None);
    }
    logListTableView->setEditing(true, true);
    // Edit becomes Done, and the back button stays hidden until editing stops.
    rightButton = platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Done, action(&ExerciseAddLogViewController::stopEditingTable));
    navigationItem()->setRightBarButtonItem(rightButton);
    navigationItem()->setHidesBackButton(true);
}

// Called after a rebuild. It ends editing when today is no longer the first day; otherwise it
// marks the newly built first section for editing again.
void ExerciseAddLogViewController::keepEditingToToday() {
    if (!logListTableView->isEditing()) {
        return;
    }
    if (sectionArray.empty() || !sectionArray.front()->willTodaySection) {
        stopEditingTable();
        return;
    }
    sectionArray.front()->willEditSection = true;
}

void ExerciseAddLogViewController::stopEditingTable() {
    resignFirstResponderForAllFields();
    // Undoes startEditingTable step for step: the hint text goes, Done becomes Edit, and the back
    // button returns.
    if (!sectionArray.empty() && sectionArray.front()->willTodaySection) {
        sectionArray.front()->willEditSection = false;
        logListTableView->reloadSections({0}, platform::TableViewRowAnimation::None);
    }
    logListTableView->setEditing(false, true);
    rightButton = platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Edit, action(&ExerciseAddLogViewController::startEditingTable));
    navigationItem()->setRightBarButtonItem(rightButton);
    navigationItem()->setHidesBackButton(false);
}

// MARK: Table

long ExerciseAddLogViewController::numberOfSections(platform::TableView&) {
    // Hidden days are left out of the table; because they follow the shown ones, section indexes
    // match sectionArray.
    return calculateVisibleSections();
}

// An index past the list gives 0 rows instead of reading out of range.
long ExerciseAddLogViewController::numberOfRowsInSection(platform::TableView&, long section) {
    return section < long(sectionArray.size()) ? long(sectionArray[std::size_t(section)]->logArray.size())
                                               : 0;
}

std::optional<double> ExerciseAddLogViewController::heightForRowAtIndexPath(platform::TableView&,
                                                                            const platform::IndexPath&) {
    return kRowHeight;
}

std::optional<double> ExerciseAddLogViewController::heightForHeaderInSection(platform::TableView&,
                                                                             long section) {
    // Today's section has no header; viewForHeaderInSection returns no view for it either.
    const bool today =
        section < long(sectionArray.size()) && sectionArray[std::size_t(section)]->willTodaySection;
    return today ? 0 : kHeaderHeight;
}

std::optional<std::string> ExerciseAddLogViewController::titleForHeaderInSection(platform::TableView&,
                                                                                 long section) {
    if (section >= long(sectionArray.size())) {
        return std::nullopt;
    }
    // GMT matches the GMT day keys, so the title shows the key's calendar day.
    const auto formatter = platform::DateFormatter::withStyles(
        platform::DateFormatterStyle::Medium, platform::DateFormatterStyle::None, platform::TimeZone::gmt());
    return platform::LocalizedUI("WORKOUT", "Workout") + " - " +
           formatter.stringFromDate(sectionArray[std::size_t(section)]->logDate);
}

std::shared_ptr<platform::View> ExerciseAddLogViewController::viewForHeaderInSection(
    platform::TableView& table, long section) {
    if (section < long(sectionArray.size()) && sectionArray[std::size_t(section)]->willTodaySection) {
        return nullptr;
    }
    const double width = table.bounds().width();
    auto header = platform::View::create(platform::Rect::make(0, 0, width, kHeaderHeight));
    header->setBackgroundColor(KVStyle::headerBackgroundColor());
    auto label = platform::Label::create(platform::Rect::make(15, 0, width - 15, kHeaderHeight));
    label->setBackgroundColor(platform::Color::clear());
    label->setTextColor(KVStyle::orangeColor());
    label->setFont(KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(14, true)));
    label->setText(titleForHeaderInSection(table, section).value_or(""));
    header->addSubview(label);
    return header;
}

std::shared_ptr<platform::TableViewCell> ExerciseAddLogViewController::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath) {
    // Cells are reused when the table has one; a new cell gets the gray selection style only once,
    // when it is created.
    auto cell = std::dynamic_pointer_cast<AddLogTableViewCell>(table.dequeueReusableCell(kCellIdentifier));
    if (!cell) {
        cell = AddLogTableViewCell::create(kCellIdentifier);
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Gray);
    }
    // Indexes without bounds checks, relying on the table asking only for sections and rows it was
    // given counts for.
    const auto& section = *sectionArray[std::size_t(indexPath.section)];
    const auto& row = section.logArray[std::size_t(indexPath.row)];
    auto& group = KVDefaults::group();
    cell->setBackgroundColor(KVStyle::cellBackgroundColor());
    // Cardio rows show the distance unit with minutes; all other rows show the weight unit with
    // reps.
    const bool cardio = currentMusclegroup() == VXConvertUnitUtility::kCardioMuscleGroup;
    const std::string unitKey =
        cardio ? VXConvertUnitUtility::kUnitDistanceKey : VXConvertUnitUtility::kUnitWeightKey;
    const std::string unit = group.stringForKey(unitKey).value_or("");
    const std::string countWord =
        cardio ? platform::LocalizedUI("Min", "Min.") : platform::LocalizedUI("Reps", "reps.");
    cell->labelSets->setText(SetLogRules::setsText(column(row, kSetNumber), column(row, kWeight),
                                                   column(row, kReps), platform::LocalizedUI(unit, unit),
                                                   countWord));
    cell->labelTime->setText(SetLogRules::timeText(column(row, kWorkoutTime)));
    std::string caloriesText;
    // Calories show only when the setting is on and the converted value is not zero; in every
    // other case the label is cleared, so a reused cell shows none.
    if (group.boolForKey("settingCalories")) {
        const auto converted = VXConvertUnitUtility::convertCaloriesValueFromDatabase(column(row, kCalories));
        if (converted && std::atof(converted->c_str()) != 0) {
            const std::string energyUnit =
                group.stringForKey(VXConvertUnitUtility::kUnitCaloriesKey).value_or("");
            caloriesText = TrimmingZero::stringByTrimmingZeroIndex(*converted, 1) + " " +
                           platform::LocalizedUI(energyUnit, energyUnit);
        }
    }
    cell->labelCalories->setText(caloriesText);
    cell->labelNotes->setText(column(row, kNotes));
    // While today's section is being edited, the notes show the edit hint and the time and
    // calories are blanked.
    if (section.willEditSection) {
        cell->labelNotes->setText(platform::LocalizedUI("LogEditHint", "Tap here to edit log"));
        cell->labelTime->setText("");
        cell->labelCalories->setText("");
    }
    // Today's rows and past rows get different text colours on all four labels.
    const auto colour =
        section.willTodaySection ? KVStyle::cellTextColorForTodayLog() : KVStyle::cellTextColorForPastLog();
    for (const auto& label : {cell->labelSets, cell->labelNotes, cell->labelTime, cell->labelCalories}) {
        label->setTextColor(colour);
    }
    cell->labelSets->setFont(KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(16, false)));
    cell->labelNotes->setFont(KVStyle::fontFollowingContentSize(KVStyle::lightFontWithSize(12, false)));
    cell->labelTime->setFont(KVStyle::fontFollowingContentSize(KVStyle::lightFontWithSize(10, false)));
    cell->labelCalories->setFont(KVStyle::fontFollowingContentSize(KVStyle::lightFontWithSize(10, false)));
    return cell;
}

// Only rows of today's section, and only while the table is editing; past days can be neither
// deleted nor moved.
bool ExerciseAddLogViewController::canEditRowAtIndexPath(platform::TableView& table,
                                                         const platform::IndexPath& indexPath) {
    return table.isEditing() && indexPath.section == 0 && !sectionArray.empty() &&
           sectionArray.front()->willTodaySection;
}

bool ExerciseAddLogViewController::canMoveRowAtIndexPath(platform::TableView& table,
                                                         const platform::IndexPath& indexPath) {
    return canEditRowAtIndexPath(table, indexPath);
}

platform::TableViewCellEditingStyle ExerciseAddLogViewController::editingStyleForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath) {
    return canEditRowAtIndexPath(table, indexPath) ? platform::TableViewCellEditingStyle::Delete
                                                   : platform::TableViewCellEditingStyle::None;
}

platform::IndexPath ExerciseAddLogViewController::targetIndexPathForMoveFromRowAtIndexPath(
    platform::TableView&, const platform::IndexPath& from, const platform::IndexPath& proposed) {
    // A row dragged into another section goes back to where it started.
    return proposed.section == from.section ? proposed : from;
}

std::vector<long> ExerciseAddLogViewController::setNumbersForListing(std::size_t count) {
    // Gives count set numbers, in the direction of the sort setting, for the rows in listing
    // order.
    return SetLogRules::setNumbersForListing(count, KVDefaults::group().boolForKey("sortLogsSettings"));
}

// One update for each row, giving the row at position i the number numbers[i]; an ID that does not
// parse becomes 0.
std::vector<std::string> ExerciseAddLogViewController::renumberStatements(const LogRows& rows) const {
    const auto numbers = setNumbersForListing(rows.size());
    std::vector<std::string> statements;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        statements.push_back(
            LogStatements::updateSetNumber(numbers[i], std::atol(column(rows[i], kLogID).c_str())));
    }
    return statements;
}

// Refuses a delete or move while historyUnread_ is set. It rereads the list, reloads the table and
// gives the write-failure feedback. Returns true when it refuses.
bool ExerciseAddLogViewController::refuseRenumberingOfUnreadDay(platform::TableView& table) {
    if (!historyUnread_) {
        return false;
    }
    fillSectionArrayByDate(dateForDB);
    table.reloadData();
    WriteFailure::tell(feedbackgenerator);
    return true;
}

// Writes only while every shown row still matches its stored set. When no row changed, the list is
// reread and the table reloaded. Returns true only when rows changed; other outcomes leave the
// list for the caller.
bool ExerciseAddLogViewController::runStatements(const std::vector<WatchedStatement>& statements,
                                                 const LogRows& shownRows, platform::TableView& table) {
    std::vector<WatchedCheck> sameSets;
    for (const auto& row : shownRows) {
        sameSets.push_back({sameSetQuery(row)});
    }
    SQLiteConnection connection;
    connection.open(KVDatabase::databasePath());
    // One transaction: the rows change together, with one write to the disk.
    const auto outcome = WatchedWrite::attempt(connection, statements, sameSets);
    if (outcome == SQLiteConnection::RowWrite::NoRowChanged) {
        fillSectionArrayByDate(dateForDB);
        table.reloadData();
    }
    return outcome == SQLiteConnection::RowWrite::Changed;
}

// Deletes a row and renumbers the day's remaining rows in one write, checked against the rows
// shown before the delete. For example, deleting row 1 of three issues the delete, then two
// updates for the two rows left, and the last update carries kLogChanges.
void ExerciseAddLogViewController::commitEditingStyle(platform::TableView& table,
                                                      platform::TableViewCellEditingStyle style,
                                                      const platform::IndexPath& indexPath) {
    if (style != platform::TableViewCellEditingStyle::Delete ||
        indexPath.section >= long(sectionArray.size())) {
        return;
    }
    auto section = sectionArray[std::size_t(indexPath.section)];
    if (indexPath.row >= long(section->logArray.size()) || refuseRenumberingOfUnreadDay(table)) {
        return;
    }
    // Works on a copy, so the day's shown rows stay as they are unless the write succeeds.
    auto remaining = section->logArray;
    const auto row = remaining[std::size_t(indexPath.row)];
    remaining.erase(remaining.begin() + indexPath.row);
    const std::string remove = LogStatements::deleteLog(std::atol(column(row, kLogID).c_str()));
    std::vector<WatchedStatement> statements{{remove, kLogChanges, true}};
    for (auto& renumbered : inOrderForWatch(renumberStatements(remaining))) {
        statements.push_back(std::move(renumbered));
    }
    if (!runStatements(statements, section->logArray, table)) {
        return;
    }
    section->logArray = std::move(remaining);
    // A day that still has rows animates the removal, then the list is rebuilt from the database.
    if (!section->logArray.empty()) {
        table.beginUpdates();
        table.deleteRowsAtIndexPaths({indexPath}, platform::TableViewRowAnimation::Left);
        table.endUpdates();
        fillSectionArrayByDate(dateForDB);
        table.reloadData();
        return;
    }
    // A day left with no rows is removed from the list and from the table.
    sectionArray.erase(sectionArray.begin() + indexPath.section);
    table.beginUpdates();
    table.deleteSections({indexPath.section}, platform::TableViewRowAnimation::Left);
    table.endUpdates();
    // Lowering the level by one keeps the other shown days shown without revealing a hidden one; a
    // level of 0 stays 0.
    const long level = showLevel();
    if (level > 0) {
        setShowLevel(level - 1);
    }
    prepareSectionArrayByDateKey(dayKey(dateForDB));
    for (auto& shown : sectionArray) {
        if (shown->willShowSection) {
            // Reads rows for a day that the new marks reveal; the result is not checked, so a
            // failed read leaves that day empty.
            loadRowsOfSection(*shown);
        }
    }
    prepareFooter();
    keepEditingToToday();
    table.reloadData();
}

// Moves rows only within today's section, because canMoveRowAtIndexPath and the target rule keep
// them there, so the first section is used. Moving row 0 to row 2 in A, B, C gives B, C, A and
// three updates that number them by position.
void ExerciseAddLogViewController::moveRowAtIndexPath(platform::TableView& table,
                                                      const platform::IndexPath& from,
                                                      const platform::IndexPath& to) {
    if (sectionArray.empty()) {
        return;
    }
    // Works on a copy, so the stored order stays shown unless the write succeeds.
    auto rows = sectionArray.front()->logArray;
    if (from.row >= long(rows.size()) || to.row >= long(rows.size()) || refuseRenumberingOfUnreadDay(table)) {
        return;
    }
    auto moved = rows[std::size_t(from.row)];
    rows.erase(rows.begin() + from.row);
    rows.insert(rows.begin() + to.row, std::move(moved));
    if (!runStatements(inOrderForWatch(renumberStatements(rows)), sectionArray.front()->logArray, table)) {
        // The rows go back to where they are stored.
        table.reloadData();
        return;
    }
    // After the write succeeds, the local rows take the same numbers that the updates stored.
    const auto numbers = setNumbersForListing(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i][kSetNumber] = std::to_string(numbers[i]);
    }
    sectionArray.front()->logArray = std::move(rows);
    // The rows show their stored numbers once the table has moved the row.
    platform::DispatchQueue::main([weak = std::weak_ptr(logListTableView)] {
        if (auto shown = weak.lock()) {
            shown->reloadData();
        }
    });
}

void ExerciseAddLogViewController::didSelectRowAtIndexPath(platform::TableView& table,
                                                           const platform::IndexPath& indexPath) {
    // Deselects and dismisses the keyboard before either branch runs.
    table.deselectRowAtIndexPath(indexPath, true);
    resignFirstResponderForAllFields();
    if (indexPath.section >= long(sectionArray.size())) {
        return;
    }
    const auto& section = *sectionArray[std::size_t(indexPath.section)];
    // Indexes the row directly, relying on the table passing only rows it was given.
    const auto row = section.logArray[std::size_t(indexPath.row)];
    // While editing, a tap ends editing and opens the editor, but only for today's rows.
    if (table.isEditing()) {
        stopEditingTable();
        if (section.willTodaySection) {
            openEditorForRow(row);
        }
        return;
    }
    // Outside editing, a tap copies the row's reps, notes and weight into the entry fields.
    repsTextField->setText(TrimmingZero::stringByTrimmingZero(column(row, kReps)));
    notesTextField->setText(column(row, kNotes));
    const std::string weight = column(row, kWeight);
    weightTextField->setText(isZeroOrEmpty(weight) ? "" : TrimmingZero::stringByTrimmingZero(weight));
}

// Copies the row's fields into a new editor, wraps it in a navigation controller and presents it
// in a form sheet that is centred vertically and stays open when the background is tapped.
void ExerciseAddLogViewController::openEditorForRow(const std::vector<std::string>& row) {
    auto editor = std::make_shared<ExerciseEditLogViewController>();
    editor->repsString = TrimmingZero::stringByTrimmingZero(column(row, kReps));
    editor->timeString = column(row, kWorkoutTime);
    editor->notesString = column(row, kNotes);
    editor->logID = column(row, kLogID);
    editor->exerciseName = column(row, kExerciseName);
    editor->date = column(row, kDate);
    editor->musclegroup = column(row, kMusclegroup);
    editor->caloriesString = column(row, kCalories);
    const std::string weight = column(row, kWeight);
    editor->weightString = isZeroOrEmpty(weight) ? "" : TrimmingZero::stringByTrimmingZero(weight);
    auto& background = platform::FormSheetPresenter::backgroundAppearance();
    background.color = platform::Color::white(0, 0.7);
    background.blurEffect = false;
    background.blurRadius = 5;
    // Scales the sheet to the device; for example, a factor of 1.5 gives a sheet 450 wide and 270
    // tall.
    const double factor = CQScale::factor();
    auto sheet = platform::FormSheetPresenter::create({300 * factor, 180 * factor},
                                                      platform::NavigationController::create(editor));
    sheet->setTransitionStyle(platform::FormSheetTransitionStyle::SlideFromTop);
    sheet->setShadowRadius(2);
    sheet->setShouldDismissOnBackgroundViewTap(false);
    sheet->setShouldCenterVertically(true);
    stopObservingDeviceOrientation();
    sheet->presentFromViewController(self(), true);
}
