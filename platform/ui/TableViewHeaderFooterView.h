#pragma once

#include <optional>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/ui/View.h"

namespace platform {

class Label;

// The view a table shows for a section's header or footer title.
class TableViewHeaderFooterView : public View {
public:
    struct Appearance {
        // The title's colour in grouped tables.
        std::optional<Color> groupedTextColor;
    };
    // Read when a view is made: tables make them anew on every reload.
    static Appearance& appearance();

    TableViewHeaderFooterView(std::string title, bool grouped, bool header);
    std::string typeName() const override { return "TableViewHeaderFooterView"; }

    const std::shared_ptr<Label>& textLabel() const { return textLabel_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<Label> textLabel_;
};

}  // namespace platform
