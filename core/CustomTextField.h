#pragma once

#include "platform/ui/TextField.h"

// A bordered text field whose caret can be hidden (for fields that open a picker).
class CustomTextField : public platform::TextField {
public:
    explicit CustomTextField(platform::Rect frame = {});
    static std::shared_ptr<CustomTextField> create(platform::Rect frame = {});

    platform::Rect textRectForBounds(platform::Rect bounds) const override;
    platform::Rect editingRectForBounds(platform::Rect bounds) const override;
    platform::Rect caretRect() const override;
    void draw(platform::Canvas& canvas, platform::Rect rect) override;

    bool showCaret = true;

private:
    void configure();
};
