/*
 * Theme and layout helpers for the row editors: each one styles a text field, cycles a field's
 * focus, or scales a rectangle by the layout factor.
 */
#include "workouts/WorkoutEditorStyle.h"

#include "core/CQScale.h"
#include "core/KVStyle.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/TextField.h"

void WorkoutEditorStyle::styleField(platform::TextField& field, const std::string& placeholder) {
    field.setBackgroundColor(KVStyle::textFieldBackgroundColor());
    field.setAttributedPlaceholder(
        platform::AttributedString(placeholder, std::nullopt, KVStyle::placeholderColor()));
    field.setTextColor(KVStyle::cellTextColor());
    // A keyboard appearance of 1 picks the dark keyboard, and any other value picks the light one.
    field.traits().keyboardAppearance = KVStyle::keyboardAppearance() == 1
                                            ? platform::KeyboardAppearance::Dark
                                            : platform::KeyboardAppearance::Light;
}

void WorkoutEditorStyle::refocus(platform::TextField& field) {
    // Only a field that holds the focus is cycled, and other fields are left alone.
    if (field.isFirstResponder()) {
        field.resignFirstResponder();
        field.becomeFirstResponder();
    }
}

platform::Rect WorkoutEditorStyle::scaled(platform::Rect rect) {
    // Origin and size are all multiplied: with factor 2, the rectangle (10, 20, 30, 40) becomes
    // (20, 40, 60, 80).
    const double factor = CQScale::factor();
    return platform::Rect::make(rect.minX() * factor, rect.minY() * factor, rect.size.width * factor,
                                rect.size.height * factor);
}
