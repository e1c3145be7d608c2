/*
 * Builds the title label of a section header or footer. In grouped tables a header title is
 * uppercased, and titles use a 13-point font in the appearance colour or grey. In plain tables
 * titles are bold 17-point on a light background. Layout insets the label from both sides.
 */
#include "platform/ui/TableViewHeaderFooterView.h"

#include <algorithm>
#include <cctype>

#include "platform/ui/Label.h"

namespace platform {

namespace {

std::string uppercased(std::string text) {
    // Works byte by byte; the cast to unsigned char keeps toupper's argument in its valid range
    // for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

}  // namespace

TableViewHeaderFooterView::Appearance& TableViewHeaderFooterView::appearance() {
    static Appearance shared;
    return shared;
}

TableViewHeaderFooterView::TableViewHeaderFooterView(std::string title, bool grouped, bool header)
    : View(Rect::make(0, 0, 320, 28)) {
    textLabel_ = Label::create();
    // Zero lines lets a long title wrap onto as many lines as it needs.
    textLabel_->setNumberOfLines(0);
    if (grouped) {
        textLabel_->setText(header ? uppercased(std::move(title)) : std::move(title));
        textLabel_->setFont(Font{"HelveticaNeue", 13});
        // Read once here, so a later change to appearance only reaches views made afterwards.
        textLabel_->setTextColor(appearance().groupedTextColor.value_or(Color::rgb(0.43, 0.43, 0.45)));
    } else {
        textLabel_->setText(std::move(title));
        textLabel_->setFont(Font{"HelveticaNeue-Bold", 17});
        setBackgroundColor(Color::white(0.97));
    }
    addSubview(textLabel_);
}

void TableViewHeaderFooterView::layoutSubviews() {
    // Leaves 15 points on each side. max keeps the width from going negative, e.g. a 20-wide view
    // gets width 0 rather than -10.
    textLabel_->setFrame(Rect::make(15, 0, std::max(0.0, bounds().width() - 30), bounds().height()));
}

}  // namespace platform
