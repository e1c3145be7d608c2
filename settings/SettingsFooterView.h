#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Font.h"
#include "platform/ui/View.h"

// The note under a settings section: centred pale-grey text of any number of lines.
class SettingsFooterView {
public:
    // The height of the text wrapped at the width, rounded up to a whole point.
    static double textHeight(const std::string& text, const platform::Font& font, double width);
    // A view of the size holding the label at the inset on every side.
    static std::shared_ptr<platform::View> make(const std::string& text, const platform::Font& font,
                                                platform::Size size, double inset);
};
