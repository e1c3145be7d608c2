/*
 * Saves one header row for a workout from a single text field. Save inserts a new separator at the
 * stored order number or, while the controller is editing, renames the separator with the stored
 * id, and the sheet closes only when the write reports success. Both writes go through
 * WatchedWrite with a check built from the workout's name and either its row id or the separator's
 * old text. The setters take effect only if called before the view loads, since viewDidLoad fills
 * the field from separatorString.
 */
#include "workouts/SeparatorAddViewController.h"

#include "core/CQScale.h"
#include "core/CustomTextField.h"
#include "core/KVDatabase.h"
#include "core/KVStyle.h"
#include "core/WatchedWrite.h"
#include "platform/foundation/Bundle.h"
#include "platform/services/Analytics.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "workouts/WorkoutEditorStyle.h"
#include "workouts/WorkoutStatements.h"

SeparatorAddViewController::SeparatorAddViewController() = default;
SeparatorAddViewController::~SeparatorAddViewController() = default;

bool SeparatorAddViewController::insertSeparatorInWorkout(const std::string& heading,
                                                          unsigned long andOrderNumber) {
    // The result is WatchedWrite's verdict, which saveSeparator uses to decide whether to close
    // the sheet.
    return WatchedWrite::run(db,
                             {{WorkoutStatements::insertSeparator(workoutName, heading, andOrderNumber),
                               WorkoutEditorStyle::kRowsChanged}},
                             {{WorkoutStatements::sameWorkout(workoutID, workoutName)}});
}

bool SeparatorAddViewController::updateSeparator(const std::string& heading, long andID) {
    // The check names the separator by its id and by separatorString, the text it had when the
    // sheet opened, not by the new heading.
    return WatchedWrite::run(db,
                             {{WorkoutStatements::renameSeparator(heading, workoutName, andID),
                               WorkoutEditorStyle::kRowsChanged, true}},
                             {{WorkoutStatements::sameRow(andID, workoutName, separatorString)}});
}

void SeparatorAddViewController::saveSeparator() {
    platform::Analytics::logEvent("Selected View: Workout Separator Saved");
    db.open(KVDatabase::databasePath());
    // isEditing() picks rename over insert, and both read the field's current text.
    const bool written = isEditing() ? updateSeparator(separatorNameTextfield->text(), separatorID)
                                     : insertSeparatorInWorkout(separatorNameTextfield->text(), orderNumber);
    // The connection is closed before the success test, so a failed write does not leave it open.
    db.close();
    // On failure the sheet stays up with the typed text, so the user can try again or cancel.
    if (!written) {
        return;
    }
    platform::NotificationCenter::defaultCenter().post("DismissPopOver");
    dismissViewController(true);
}

void SeparatorAddViewController::cancelSeparator() {
    dismissViewController(true);
}

bool SeparatorAddViewController::shouldReturn(platform::TextField& textField) {
    // Return only hides the keyboard and never saves.
    textField.resignFirstResponder();
    return true;
}

void SeparatorAddViewController::applyStyle() {
    view()->setBackgroundColor(KVStyle::backgroundColor());
    WorkoutEditorStyle::styleField(*separatorNameTextfield,
                                   platform::LocalizedUI("AddHeaderPH", "enter header name"));
}

void SeparatorAddViewController::viewDidLoad() {
    // The style observer and both bar buttons hold this weak pointer, so they do not keep the
    // controller alive, and a notification arriving after it is gone does nothing.
    std::weak_ptr<SeparatorAddViewController> weak = sharedAs<SeparatorAddViewController>();
    observations_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        KVStyle::kStyleDidChangeNotification, [weak](const auto&) {
            if (auto self = weak.lock()) {
                KVStyle::configureStyleForViewController(self.get());
                self->applyStyle();
                WorkoutEditorStyle::refocus(*self->separatorNameTextfield);
            }
        }));
    platform::Analytics::logEvent("Selected View: Workout Separator");
    // The field is created before applyStyle runs, because applyStyle and the style observer both
    // dereference it. The 20,20 260×40 frame passes through WorkoutEditorStyle::scaled first.
    separatorNameTextfield =
        CustomTextField::create(WorkoutEditorStyle::scaled(platform::Rect::make(20, 20, 260, 40)));
    separatorNameTextfield->setText(separatorString);
    separatorNameTextfield->setDelegate(sharedAs<platform::TextFieldDelegate>());
    view()->addSubview(separatorNameTextfield);
    applyStyle();
    navigationItem()->setLeftBarButtonItem(WorkoutEditorStyle::item(
        platform::BarButtonSystemItem::Cancel, weak, &SeparatorAddViewController::cancelSeparator));
    navigationItem()->setRightBarButtonItem(WorkoutEditorStyle::item(
        platform::BarButtonSystemItem::Save, weak, &SeparatorAddViewController::saveSeparator));
}
