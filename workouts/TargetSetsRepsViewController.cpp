/*
 * Edits the target sets and repetitions of one exercise row in a workout, stored as the user typed
 * them. The presenter fills the name, muscle group, targets, row id and workout name through the
 * header's setters before the view loads; viewDidLoad builds the labels and the two fields from
 * them and registers for style changes. save opens the database, writes both targets in one
 * guarded write, closes it, and dismisses the sheet only when the write went through. cancel
 * dismisses without writing.
 */
#include "workouts/TargetSetsRepsViewController.h"

#include "core/CustomTextField.h"
#include "core/KVConstants.h"
#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "core/KVStyle.h"
#include "core/WatchedWrite.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "workouts/WorkoutEditorStyle.h"
#include "workouts/WorkoutStatements.h"

namespace {

// Regular font of the given point size, passed through the content-size scaling so the text
// follows the user's text size setting.
platform::Font editorFont(double size) {
    return KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(size, true));
}

}  // namespace

TargetSetsRepsViewController::TargetSetsRepsViewController() = default;
TargetSetsRepsViewController::~TargetSetsRepsViewController() = default;

bool TargetSetsRepsViewController::setSetsRepsinTableWorkoutForExercise_withSets(const std::string& setsText,
                                                                                 const std::string& andReps,
                                                                                 long withID) {
    // The write runs only while the sameRow check finds the row with this id still in this workout
    // under this exercise name. So a row deleted or renumbered from elsewhere since the sheet
    // opened is left untouched, and false comes back.
    return WatchedWrite::run(
        db,
        {{WorkoutStatements::setTargets(setsText, andReps, withID), WorkoutEditorStyle::kRowsChanged, true}},
        {{WorkoutStatements::sameRow(withID, workoutName, exerciseNameString)}});
}

void TargetSetsRepsViewController::save() {
    // The connection is opened only for this save and closed right after, whether or not the write
    // went through.
    db.open(KVDatabase::databasePath());
    const bool written =
        setSetsRepsinTableWorkoutForExercise_withSets(sets->text(), reps->text(), exerciseID);
    db.close();
    // On a failed write the sheet stays up with the typed values, so the user can try again or
    // cancel.
    if (!written) {
        return;
    }
    // "DismissPopOver" is posted only once the dismissal has finished, from its completion block.
    dismissViewController(true, [] { platform::NotificationCenter::defaultCenter().post("DismissPopOver"); });
}

void TargetSetsRepsViewController::cancel() {
    dismissViewController(true);
}

// Return moves focus between the two fields, from sets to reps and from reps back to sets.
// Returning false keeps the field's own return handling from running.
bool TargetSetsRepsViewController::shouldReturn(platform::TextField& textField) {
    if (&textField == sets.get()) {
        reps->becomeFirstResponder();
    } else {
        sets->becomeFirstResponder();
    }
    return false;
}

void TargetSetsRepsViewController::applyStyle() {
    view()->setBackgroundColor(KVStyle::backgroundColor());
    std::string setsPlaceholder = platform::LocalizedUI("Sets", "Sets");
    std::string repsPlaceholder = platform::LocalizedUI("RepsFull", "Repetitions");
    // For Cardio the first field takes a distance in the unit stored under "UnitDistance", or an
    // empty placeholder when none is stored, and the second takes minutes.
    if (exerciseMusclegroupString == "Cardio") {
        const std::string unit = KVDefaults::group().stringForKey("UnitDistance").value_or("");
        setsPlaceholder = platform::LocalizedUI(unit, unit);
        repsPlaceholder = platform::LocalizedUI("Min", "Min.");
    } else if (KVConstants::sharedInstance().isKelvaroTorsa()) {
        repsPlaceholder = platform::LocalizedUI("Seconds", "Seconds");
    }
    WorkoutEditorStyle::styleField(*sets, setsPlaceholder);
    WorkoutEditorStyle::styleField(*reps, repsPlaceholder);
}

void TargetSetsRepsViewController::viewDidLoad() {
    // Every callback holds only a weak reference, so the observer and the bar buttons never keep
    // the controller alive after it closes.
    std::weak_ptr<TargetSetsRepsViewController> weak = sharedAs<TargetSetsRepsViewController>();
    observations_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        KVStyle::kStyleDidChangeNotification, [weak](const auto&) {
            if (auto self = weak.lock()) {
                KVStyle::configureStyleForViewController(self.get());
                self->applyStyle();
                // Refocusing both fields lets them redraw in the new style.
                WorkoutEditorStyle::refocus(*self->sets);
                WorkoutEditorStyle::refocus(*self->reps);
            }
        }));
    navigationItem()->setLeftBarButtonItem(WorkoutEditorStyle::item(
        platform::BarButtonSystemItem::Cancel, weak, &TargetSetsRepsViewController::cancel));
    navigationItem()->setRightBarButtonItem(WorkoutEditorStyle::item(
        platform::BarButtonSystemItem::Save, weak, &TargetSetsRepsViewController::save));
    // Frames are given for a base layout and scaled. The sets field spans x 20 to 120 and the reps
    // field 130 to 280, both under the exercise name at y 55 to 80.
    hint = platform::Label::create(WorkoutEditorStyle::scaled(platform::Rect::make(20, 10, 260, 40)));
    exerciseName = platform::Label::create(WorkoutEditorStyle::scaled(platform::Rect::make(20, 55, 260, 25)));
    // The repetitions field is the wider one: its placeholder is the longer word, in German
    // "Wiederholungen".
    sets = CustomTextField::create(WorkoutEditorStyle::scaled(platform::Rect::make(20, 90, 100, 40)));
    reps = CustomTextField::create(WorkoutEditorStyle::scaled(platform::Rect::make(130, 90, 150, 40)));
    const bool torsa = KVConstants::sharedInstance().isKelvaroTorsa();
    for (const auto& field : {sets, reps}) {
        auto& traits = field->traits();
        traits.autocorrection = false;
        traits.spellCheckingType = platform::SpellCheckingType::No;
        traits.returnKeyType = platform::ReturnKeyType::Next;
        // The Torsa edition takes whole numbers only, while the others also allow punctuation,
        // such as a decimal point in a distance.
        traits.keyboardType =
            torsa ? platform::KeyboardType::NumberPad : platform::KeyboardType::NumbersAndPunctuation;
        field->setClearButtonMode(platform::TextFieldViewMode::Always);
        field->setDelegate(sharedAs<platform::TextFieldDelegate>());
        field->setFont(editorFont(18));
        view()->addSubview(field);
    }
    hint->setText(
        platform::LocalizedUI("TargetTitleGeneral", "Add your target parameters for selected exercise"));
    hint->setFont(editorFont(15));
    hint->setNumberOfLines(2);
    hint->setTextColor(KVStyle::cellTextColor());
    exerciseName->setText(exerciseNameString);
    exerciseName->setFont(editorFont(18));
    exerciseName->setTextColor(KVStyle::orangeColor());
    view()->addSubview(hint);
    view()->addSubview(exerciseName);
    sets->setText(setsString);
    reps->setText(repsString);
    // Placeholders are set last because they depend on the muscle group and the edition.
    applyStyle();
}
