#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Geometry.h"
#include "platform/ui/BarButtonItem.h"

namespace platform {
class TextField;
}

// What the two small editors of a workout's rows share: the watch notification of their
// statements, the look of their fields, their bar buttons and their layout scale.
class WorkoutEditorStyle {
public:
    static constexpr const char* kRowsChanged = "iOSworkoutExercisesChanges";

    // Background, placeholder, text colour and keyboard of the theme.
    static void styleField(platform::TextField& field, const std::string& placeholder);
    // A field being edited gives up the focus and takes it again, so its keyboard follows the theme.
    static void refocus(platform::TextField& field);
    // The rectangle with every value times the scale factor.
    static platform::Rect scaled(platform::Rect rect);

    template <typename Editor>
    static std::shared_ptr<platform::BarButtonItem> item(platform::BarButtonSystemItem systemItem,
                                                         std::weak_ptr<Editor> editor,
                                                         void (Editor::*action)()) {
        return platform::BarButtonItem::withSystemItem(systemItem, [editor, action] {
            if (auto self = editor.lock()) {
                (self.get()->*action)();
            }
        });
    }
};
