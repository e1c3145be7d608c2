/*
 * Draws a rounded label whose width follows its title. setTitle measures the title in the 11-point
 * font and widens the frame to that width plus 12, which gives 6 points on each side to match the
 * text's x of 6 in draw. draw fills a rounded rectangle of radius 4 and writes the title on it.
 */
#include "body/CQGraphViewGoalLabel.h"

#include "core/KVStyle.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextMeasurer.h"

CQGraphViewGoalLabel::CQGraphViewGoalLabel() : platform::View(platform::Rect::make(0, 0, 100, 18)) {
    setBackgroundColor(platform::Color::clear());
}

std::shared_ptr<CQGraphViewGoalLabel> CQGraphViewGoalLabel::create() {
    return std::make_shared<CQGraphViewGoalLabel>();
}

void CQGraphViewGoalLabel::setTitle(std::string title) {
    title_ = std::move(title);
    const double width =
        platform::TextMeasurer::sizeOfText(title_, KVStyle::regularFontWithSize(kFontSize, false)).width;
    auto frame = this->frame();
    frame.size.width = width + 12;
    setFrame(frame);
    // The title is also used as the accessibility label.
    setAccessibilityLabel(title_);
    setNeedsDisplay();
}

void CQGraphViewGoalLabel::draw(platform::Canvas& canvas, platform::Rect rect) {
    canvas.setFillColor(KVStyle::orangeColor());
    canvas.beginPath();
    canvas.addRoundedRect(rect, 4);
    canvas.fill();
    canvas.drawText(title_, {6, 2}, KVStyle::regularFontWithSize(kFontSize, false),
                    platform::Color::white(1));
}
