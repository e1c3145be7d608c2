/*
 * Builds the sheet that edits one logged set: five label-and-field rows sized to share the view's
 * height, a three-wheel hours/minutes/seconds picker that replaces the time field's keyboard, and
 * a calories field re-estimated whenever a wheel moves. The controller is its own text-field
 * delegate and picker data source and delegate. The wheels write into hours, minutes and seconds,
 * which rebuild the time text and feed the calorie estimate. Save reads the stored row first,
 * keeps stored values for fields left untouched, writes one guarded update, and only after a
 * changed row adjusts the running training's calories and dismisses.
 */
#include "logging/ExerciseEditLogViewController.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>

#include <sqlite3.h>

#include "core/CustomTextField.h"
#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "core/KVStyle.h"
#include "core/SQLiteConnection.h"
#include "core/SQLiteStatement.h"
#include "core/TrimmingZero.h"
#include "core/VXConvertUnitUtility.h"
#include "core/WatchedWrite.h"
#include "core/WriteFailure.h"
#include "logging/LogStatements.h"
#include "logging/SetLogRules.h"
#include "logging/WorkoutTimerControls.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Device.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PickerView.h"

namespace {

// Picker geometry used as is, unlike the lengths passed through KVStyle::scaleValue. The band and
// the unit labels are centred on half of kPickerHeight.
constexpr double kPickerHeight = 260;
constexpr double kPickerRowHeight = 30;
constexpr double kPickerRowIndent = 35;
constexpr double kPickerFontSize = 20;
constexpr double kBandHeight = 32;
constexpr double kUnitLabelWidth = 75;
constexpr double kUnitLabelHeight = 30;
// The x of the hours unit label. The minutes and seconds labels follow one third of the screen
// width further on.
constexpr double kHoursLabelXOnPhones = 50;
constexpr double kHoursLabelXOnTablets = 167;

// Pads to at least two digits: 7 becomes "07", while 123 stays "123". This is the form the time
// text and the wheel selections share.
std::string twoDigits(long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%02ld", value);
    return text;
}

// Gives "00" up to count−1; for example, 24 gives "00" to "23".
std::vector<std::string> numberTexts(long count) {
    std::vector<std::string> texts;
    for (long i = 0; i < count; ++i) {
        texts.push_back(twoDigits(i));
    }
    return texts;
}

}  // namespace

// Only creates the ten controls and adds them in row order. Their frames come from layoutFields,
// and their text, fonts and delegates from viewDidLoad.
void ExerciseEditLogViewController::loadView() {
    platform::ViewController::loadView();
    auto root = view();
    weightTextField = CustomTextField::create();
    repsTextField = CustomTextField::create();
    notesTextField = CustomTextField::create();
    timeTextField = CustomTextField::create();
    caloriesTextField = CustomTextField::create();
    weightLabel = platform::Label::create();
    repsLabel = platform::Label::create();
    notesLabel = platform::Label::create();
    timeLabel = platform::Label::create();
    caloriesLabel = platform::Label::create();
    for (const auto& control : std::vector<std::shared_ptr<platform::View>>{
             weightLabel, weightTextField, repsLabel, repsTextField, timeLabel, timeTextField, caloriesLabel,
             caloriesTextField, notesLabel, notesTextField}) {
        root->addSubview(control);
    }
}

void ExerciseEditLogViewController::layoutFields() {
    // Each length is scaled on its own: scaling 1 rounds the factor up to 2, which pushed the
    // fields out of the sheet.
    const double labelWidth = KVStyle::scaleValue(90);
    const double fieldWidth = KVStyle::scaleValue(180);
    const double margin = KVStyle::scaleValue(10);
    const std::vector<std::pair<std::shared_ptr<platform::Label>, std::shared_ptr<CustomTextField>>> rows = {
        {weightLabel, weightTextField},
        {repsLabel, repsTextField},
        {timeLabel, timeTextField},
        {caloriesLabel, caloriesTextField},
        {notesLabel, notesTextField}};
    // The rows share the sheet below its bar: each at least a line of its field's font high and
    // apart from the next by an even gap, so that each can be read and tapped.
    constexpr double minimumGap = 4;
    // Worked example with a scaled row of 30, a line height of 21 and a view 300 high. The row
    // height is max(21, min(30, (300−24)/5=55.2)) = 30. The gap is (300−150)/6 = 25, so rows start
    // at 25, 80, 135, 190 and 245.
    const double count = double(rows.size());
    const double available = view()->bounds().height();
    // On a short sheet the font's line height wins: at 120 high, 19.2 is raised to 21 and the gap
    // shrinks to 2.5, below minimumGap. At most, the gap falls to 0, and the rows then run past
    // the bottom.
    const double rowHeight =
        std::max(weightTextField->font().lineHeight(),
                 std::min(KVStyle::scaleValue(30), (available - (count + 1) * minimumGap) / count));
    const double gap = std::max(0.0, (available - count * rowHeight) / (count + 1));
    double y = gap;
    for (const auto& [label, field] : rows) {
        label->setFrame(platform::Rect::make(margin, y, labelWidth, rowHeight));
        field->setFrame(platform::Rect::make(margin + labelWidth, y, fieldWidth, rowHeight));
        y += rowHeight + gap;
    }
}

// Runs on every layout pass, so the rows follow size changes of the sheet.
void ExerciseEditLogViewController::viewDidLayoutSubviews() {
    layoutFields();
}

void ExerciseEditLogViewController::viewDidLoad() {
    view()->setBackgroundColor(KVStyle::pickerViewBackgroundColor());
    // The bar-button closures hold the controller only weakly, so its own navigation items do not
    // keep it alive. A tap after it is gone does nothing.
    std::weak_ptr<ExerciseEditLogViewController> weak = sharedAs<ExerciseEditLogViewController>();
    navigationItem()->setLeftBarButtonItem(
        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Cancel, [weak] {
            if (auto self = weak.lock()) {
                self->cancelLogEdit();
            }
        }));
    navigationItem()->setRightBarButtonItem(
        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Save, [weak] {
            if (auto self = weak.lock()) {
                self->saveLogEdit();
            }
        }));
    // Only the numeric fields get the decimal pad. Clearing on begin editing means a tap starts
    // from an empty field, and the typed text is then checked by shouldChangeCharacters.
    for (const auto& field : {weightTextField, repsTextField, caloriesTextField}) {
        field->traits().keyboardType = platform::KeyboardType::DecimalPad;
        field->setClearsOnBeginEditing(true);
    }
    for (const auto& field :
         {weightTextField, repsTextField, notesTextField, timeTextField, caloriesTextField}) {
        field->setBackgroundColor(KVStyle::textFieldBackgroundColor());
        field->setTextColor(KVStyle::textFieldColorForAddLog());
        field->setFont(KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(18, true)));
        field->setDelegate(sharedAs<platform::TextFieldDelegate>());
    }
    weightTextField->setText(weightString);
    repsTextField->setText(repsString);
    // A set without a stored time shows zeros, which also parse into the wheel state below.
    timeTextField->setText(timeString.empty() ? "00:00:00" : timeString);
    notesTextField->setText(notesString);
    // Goes through showCalories so that the field shows the stored kilocalories in the chosen
    // unit. The pair is remembered for the save.
    showCalories(caloriesString);
    notesTextField->setClearButtonMode(platform::TextFieldViewMode::Always);
    // For the cardio group the weight row holds a distance and the reps row holds minutes, so
    // labels, unit keys and placeholders switch together.
    const bool cardio = musclegroup == VXConvertUnitUtility::kCardioMuscleGroup;
    weightLabel->setText(cardio ? platform::LocalizedUI("Distance", "Distance")
                                : platform::LocalizedUI("Weight", "Weight"));
    repsLabel->setText(cardio ? platform::LocalizedUI("Time", "Time")
                              : platform::LocalizedUI("Reps", "Reps."));
    caloriesLabel->setText(platform::LocalizedUI("Calories", "Calories"));
    timeLabel->setText(platform::LocalizedUI("Time", "Time"));
    notesLabel->setText(platform::LocalizedUI("Notes", "Notes"));
    for (const auto& label : {weightLabel, repsLabel, caloriesLabel, timeLabel, notesLabel}) {
        label->setTextColor(KVStyle::textFieldColorForAddLog());
        label->setFont(KVStyle::regularFontWithSize(15, true));
    }
    auto& group = KVDefaults::group();
    // A unit that was never stored gives an empty placeholder.
    const std::string unit = group
                                 .stringForKey(cardio ? VXConvertUnitUtility::kUnitDistanceKey
                                                      : VXConvertUnitUtility::kUnitWeightKey)
                                 .value_or("");
    weightTextField->setPlaceholder(platform::LocalizedUI(unit, unit));
    repsTextField->setPlaceholder(cardio ? platform::LocalizedUI("Min", "Min.")
                                         : platform::LocalizedUI("Reps", "reps."));
    const std::string energyUnit = group.stringForKey(VXConvertUnitUtility::kUnitCaloriesKey).value_or("");
    // An energy placeholder is set only for the two known unit texts. Any other stored text leaves
    // the calories field without one.
    if (energyUnit == "kcal" || energyUnit == "kj") {
        caloriesTextField->setPlaceholder(energyUnit);
    }
    notesTextField->setPlaceholder(platform::LocalizedUI("AddNotesPlaceholder", "your notes…"));
    // Must follow the placeholder texts set above, because it rebuilds each attributed placeholder
    // from the field's current placeholder.
    setupPlaceholders();

    hoursArray = numberTexts(24);
    minutesAndSecondsArray = numberTexts(60);
    timePickerView =
        platform::PickerView::create(platform::Rect::make(0, 0, KVStyle::scaleValue(320), kPickerHeight));
    timePickerView->setBackgroundColor(KVStyle::pickerViewBackgroundColor());
    timePickerView->setDataSource(sharedAs<platform::PickerViewDataSource>());
    timePickerView->setDelegate(sharedAs<platform::PickerViewDelegate>());
    addTimePickerDecorations();
    // The picker takes the keyboard's place for the time field, and with no caret the text can
    // only change through the wheels or by filtered typing.
    timeTextField->setInputView(timePickerView);
    timeTextField->showCaret = false;
    // For example, a stored "25:10:05" sets the wheels to 23, 10 and 05. The field still shows
    // 25:10:05 until didSelectRow rewrites it from the wheel values.
    if (const auto time = SetLogRules::workoutTimeParts(timeTextField->text())) {
        // The wheel ends at 23 hours; the field keeps a longer time until a wheel moves.
        hours = twoDigits(std::min(time->hours, 23L));
        minutes = twoDigits(time->minutes);
        seconds = twoDigits(time->seconds);
    }
    // Without a parseable time the wheels stay at the initial "00" values.
    applyTimeToPicker();
}

// A line across the top, the selection band and the unit of each wheel beside its middle row.
void ExerciseEditLogViewController::addTimePickerDecorations() {
    const double width = timePickerView->frame().width();
    const double middle = kPickerHeight / 2;
    auto line = platform::View::create(platform::Rect::make(0, 0, width, 1));
    line->setBackgroundColor(KVStyle::pickerViewLineColor());
    auto band = platform::View::create(platform::Rect::make(0, middle - kBandHeight / 2, width, kBandHeight));
    band->setBackgroundColor(KVStyle::pickerViewSelectViewColor());
    // The picker stands in for the keyboard, as wide as the screen.
    for (const auto& decoration : {line, band}) {
        // The decorations ignore touches, so drags over the band still reach the wheels.
        decoration->setUserInteractionEnabled(false);
        decoration->setAutoresizingMask(platform::AutoresizingFlexibleWidth);
        timePickerView->addSubview(decoration);
    }
    const auto& device = platform::Device::current();
    // Positions come from the screen width rather than the picker's frame. On a phone screen 375
    // wide, the units sit at x 50, 175 and 300.
    const double third = device.screenSize.width / 3;
    const double firstX = device.isTablet() ? kHoursLabelXOnTablets : kHoursLabelXOnPhones;
    const std::vector<std::string> units = {platform::LocalizedUI("HoursShort", "H"),
                                            platform::LocalizedUI("Min", "Min."),
                                            platform::LocalizedUI("SecondsShort", "Sec")};
    for (std::size_t index = 0; index < units.size(); ++index) {
        auto unit = platform::Label::create(platform::Rect::make(firstX + third * double(index),
                                                                 middle - kUnitLabelHeight / 2,
                                                                 kUnitLabelWidth, kUnitLabelHeight));
        unit->setText(units[index]);
        unit->setTextColor(KVStyle::pickerViewTextColor());
        unit->setFont(KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(kPickerFontSize, true)));
        timePickerView->addSubview(unit);
    }
}

// std::atol turns "05" into row 5. It runs at load and again each time the time field begins
// editing, so the wheels match the last picked or parsed values.
void ExerciseEditLogViewController::applyTimeToPicker() {
    timePickerView->selectRow(std::atol(hours.c_str()), 0, true);
    timePickerView->selectRow(std::atol(minutes.c_str()), 1, true);
    timePickerView->selectRow(std::atol(seconds.c_str()), 2, true);
}

// Tablets allow landscape only and phones portrait only.
unsigned ExerciseEditLogViewController::supportedInterfaceOrientations() const {
    return platform::Device::current().isTablet() ? platform::InterfaceOrientationMaskLandscape
                                                  : platform::InterfaceOrientationMaskPortrait;
}

// The time field is left out; it gets no placeholder.
void ExerciseEditLogViewController::setupPlaceholders() {
    for (const auto& field : {notesTextField, weightTextField, repsTextField, caloriesTextField}) {
        field->setAttributedPlaceholder(
            platform::AttributedString(field->placeholder(), std::nullopt, KVStyle::placeholderColor()));
    }
}

long ExerciseEditLogViewController::numberOfRowsInComponent(platform::PickerView&, long component) {
    // Component 0 is hours, 0 to 23, and components 1 and 2 are minutes and seconds, 0 to 59. Any
    // other component gets a single row.
    return component == 0 ? 24 : component <= 2 ? 60 : 1;
}

std::optional<std::string> ExerciseEditLogViewController::titleForRow(platform::PickerView&, long row, long) {
    // Row titles are unpadded ("5"), unlike the "05" written into the time field.
    return std::to_string(row);
}

std::shared_ptr<platform::View> ExerciseEditLogViewController::viewForRow(
    platform::PickerView& picker, long row, long component, std::shared_ptr<platform::View> reusingView) {
    // A reused view is kept only when it is already a label; otherwise a new one is made.
    auto label = std::dynamic_pointer_cast<platform::Label>(reusingView);
    if (!label) {
        label = platform::Label::create();
    }
    // Each wheel is given a third of the view's width, minus the indent that leaves room for the
    // unit label beside it.
    label->setFrame(platform::Rect::make(kPickerRowIndent, 0, view()->bounds().width() / 3 - kPickerRowIndent,
                                         kPickerRowHeight));
    label->setText(titleForRow(picker, row, component).value_or(""));
    label->setTextAlignment(platform::TextAlignment::Left);
    label->setTextColor(KVStyle::pickerViewTextColor());
    label->setFont(KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(kPickerFontSize, false)));
    return label;
}

void ExerciseEditLogViewController::didSelectRow(platform::PickerView&, long row, long component) {
    timeTextField->setTextAlignment(platform::TextAlignment::Right);
    const std::string picked = twoDigits(row);
    (component == 0 ? hours : component == 1 ? minutes : seconds) = picked;
    timeTextField->setText(hours + ":" + minutes + ":" + seconds);
    // Moving a wheel turns the estimate back on, even after the calories were typed by hand, so
    // the typed value is replaced.
    calculateCalories = true;
    caloriesTextField->setText(caloriesCalculate());
}

std::string ExerciseEditLogViewController::caloriesCalculate() {
    const auto time = SetLogRules::workoutTimeParts(timeTextField->text());
    auto& group = KVDefaults::group();
    const auto lastWeight = group.stringForKey("lastWeight");
    // The field text is returned unchanged when the time is unparseable or zero, when no last
    // weight is stored, or while estimation is off. In that last case the typed calories stand.
    if (!time || time->totalSeconds() == 0 || !lastWeight || !calculateCalories) {
        return caloriesTextField->text();
    }
    const double kcal = SetLogRules::caloriesForSeconds(
        *lastWeight, group.stringForKey(VXConvertUnitUtility::kUnitWeightKey).value_or(""),
        double(time->totalSeconds()));
    char text[64];
    // Rounds to whole kilocalories. The same text is kept as the stored value next to its
    // display-unit form.
    std::snprintf(text, sizeof text, "%.0f", kcal);
    shownCalories_ = {caloriesInShownUnit(text), text};
    return shownCalories_.shown;
}

std::string ExerciseEditLogViewController::caloriesInShownUnit(const std::string& kilocalories) {
    const auto converted = VXConvertUnitUtility::convertCaloriesValueFromDatabase(kilocalories);
    // The input is returned as is when it is empty, when the conversion fails, or when the
    // conversion gives back the same text.
    if (kilocalories.empty() || !converted || *converted == kilocalories) {
        return kilocalories;
    }
    return TrimmingZero::stringByTrimmingZero(*converted);
}

void ExerciseEditLogViewController::showCalories(const std::string& kilocalories) {
    shownCalories_ = {caloriesInShownUnit(kilocalories), kilocalories};
    caloriesTextField->setText(shownCalories_.shown);
}

std::string ExerciseEditLogViewController::caloriesForDatabase(const std::string& shown) const {
    // A field still showing the last value put into it saves that value's kilocalories. Converting
    // the rounded display value back would drift: a kJ value shown with trimmed decimals would not
    // return exactly to its kilocalories.
    if (shown == KVStyle::normalizeValue(shownCalories_.shown)) {
        return KVStyle::normalizeValue(shownCalories_.kilocalories);
    }
    if (shown.empty()) {
        return shown;
    }
    // A typed value that cannot be converted is saved as typed.
    return VXConvertUnitUtility::convertCaloriesValueToDatabase(shown).value_or(shown);
}

void ExerciseEditLogViewController::didBeginEditing(platform::TextField& field) {
    if (&field == timeTextField.get()) {
        applyTimeToPicker();
        timeTextField->setTextAlignment(platform::TextAlignment::Right);
    } else if (&field == caloriesTextField.get()) {
        // Focusing the calories field stops the estimate, so a hand-typed value survives the
        // save's call to caloriesCalculate.
        calculateCalories = false;
    }
}

void ExerciseEditLogViewController::didEndEditing(platform::TextField& field) {
    if (&field == timeTextField.get()) {
        timeTextField->setTextAlignment(platform::TextAlignment::Center);
    }
}

bool ExerciseEditLogViewController::shouldChangeCharacters(platform::TextField& field,
                                                           platform::TextRange range,
                                                           const std::string& replacement) {
    // The check is made on the whole text as it would be after the edit, not on the inserted
    // characters alone.
    const std::string after = platform::TextRange::replacing(field.text(), range, replacement);
    if (&field == weightTextField.get() || &field == repsTextField.get() ||
        &field == caloriesTextField.get()) {
        return SetLogRules::isAcceptedNumberText(after);
    }
    if (&field == timeTextField.get()) {
        timeTextField->setTextAlignment(platform::TextAlignment::Center);
        // Typing into the time field is allowed only while the result stays empty or parses as a
        // time.
        return after.empty() || SetLogRules::workoutTimeParts(after).has_value();
    }
    return true;
}

void ExerciseEditLogViewController::saveLogEdit() {
    const std::string reps = SetLogRules::withoutNulBytes(repsTextField->text());
    const std::string typedWeight = SetLogRules::withoutNulBytes(weightTextField->text());
    // The typed weight and reps are checked before any database access. A refusal shows its
    // message and leaves the sheet open.
    if (const auto refusal = SetLogRules::entryRefusal(typedWeight, reps);
        refusal != SetLogRules::EntryRefusal::None) {
        SetLogRules::showEntryRefused(refusal, musclegroup);
        return;
    }
    // The values kept as stored and the training's calories follow the stored row: without it
    // nothing is written.
    const auto read = storedEntry();
    // A row that cannot be read stops the save. A row that is gone (nullopt) still lets the update
    // run, with every value taken from the fields.
    if (read.failed()) {
        WriteFailure::tell();
        return;
    }
    const auto& stored = *read;
    // A field left as it was shown keeps the stored value, which its three decimals in the
    // display unit would only approximate.
    const std::string weight = stored && typedWeight == weightString
                                   ? stored->weight
                                   : SetLogRules::weightForDatabase(typedWeight, musclegroup);
    const std::string repsValue = stored && reps == repsString ? stored->reps : KVStyle::normalizeValue(reps);
    const std::string time =
        SetLogRules::workoutTimeParts(timeTextField->text()) ? timeTextField->text() : timeString;
    const std::string shownCalories =
        KVStyle::normalizeValue(SetLogRules::withoutNulBytes(caloriesCalculate()));
    const std::string calories = SetLogRules::isAcceptedNumberText(shownCalories)
                                     ? caloriesForDatabase(shownCalories)
                                     : KVStyle::normalizeValue(caloriesString);
    const auto outcome = UpdateTableLogWithweightValue(
        weight, repsValue, KVStyle::normalizeString(SetLogRules::withoutNulBytes(notesTextField->text())),
        KVStyle::normalizeString(time), calories);
    // Any outcome other than a changed row leaves the sheet open and the training's calories
    // untouched.
    if (outcome != SQLiteConnection::RowWrite::Changed) {
        return;
    }
    if (stored && stored->date && WorkoutTimerControls::isSetOfRunningTraining(*stored->date)) {
        // Only the difference in kilocalories is applied: for example, 120 raised to 150 adds 30
        // to the running training's total.
        adjustTrainingCalories(std::atof(calories.c_str()) -
                               std::atof(KVStyle::normalizeValue(caloriesString).c_str()));
    }
    dismissViewController(true);
}

ReadResult<std::optional<ExerciseEditLogViewController::StoredEntry>>
ExerciseEditLogViewController::storedEntry() const {
    SQLiteConnection connection;
    if (!connection.open(KVDatabase::databasePath())) {
        return ReadResult<std::optional<StoredEntry>>::failure();
    }
    SQLiteStatement statement(connection.handle(), "SELECT weight, reps, date FROM LOG WHERE log_id = ?");
    statement.bindText(1, logID);
    // The weight and reps are normalized in the same way as the values they are compared against.
    // A NULL date leaves date empty, which skips the training adjustment in saveLogEdit.
    return statement.firstRowChecked([](const SQLiteStatement& row) {
        StoredEntry entry{KVStyle::normalizeValue(row.textOrEmpty(0)),
                          KVStyle::normalizeValue(row.textOrEmpty(1)), std::nullopt};
        if (const auto date = row.textColumn(2)) {
            entry.date = KVDatabase::dateFromLogDateText(*date);
        }
        return entry;
    });
}

// The running training's calories follow a change of one of its sets once, by the difference,
// and never fall below nothing.
void ExerciseEditLogViewController::adjustTrainingCalories(double difference) {
    // A zero difference writes nothing and skips the synchronize.
    if (difference == 0) {
        return;
    }
    auto& group = KVDefaults::group();
    // The total is clamped at zero: a total of 100 with a difference of −150 becomes 0, not −50.
    group.setDouble("WKworkoutCaloriesDouble",
                    std::max(0.0, group.doubleForKey("WKworkoutCaloriesDouble") + difference));
    group.synchronize();
}

void ExerciseEditLogViewController::cancelLogEdit() {
    dismissViewController(true);
}

SQLiteConnection::RowWrite ExerciseEditLogViewController::UpdateTableLogWithweightValue(
    const std::string& weight, const std::string& reps, const std::string& notes, const std::string& timer,
    const std::string& calories) {
    const std::string query =
        LogStatements::updateLog(weight, reps, notes, timer, calories, KVStyle::normalizeString(logID));
    SQLiteConnection connection;
    connection.open(KVDatabase::databasePath());
    // The update is paired with a sameSet condition built from the id, the exercise name and the
    // date, so the write applies only while that id still names the set this sheet was opened for.
    return WatchedWrite::attempt(
        connection, {{query, std::string("iOSaddLogChanges"), true}},
        {{LogStatements::sameSet(std::atol(logID.c_str()), KVStyle::normalizeString(exerciseName),
                                 KVStyle::normalizeString(date))}});
}
