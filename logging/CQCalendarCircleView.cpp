/*
 * Draws one filled circle of a settable colour in a fixed 46 by 38 point view, scaled by CQScale;
 * changing the colour asks for a redraw, and draw fills a full arc around the centre and radius
 * fixed at construction.
 */
#include "logging/CQCalendarCircleView.h"

#include <numbers>

#include "core/CQScale.h"
#include "platform/graphics/Canvas.h"

CQCalendarCircleView::CQCalendarCircleView(platform::Color color)
    : platform::View(platform::Rect::make(0, 0, 46 * CQScale::factor(), 38 * CQScale::factor())),
      circleColor_(color),
      centre_{23 * CQScale::factor(), 19 * CQScale::factor()},
      radius_(14 * CQScale::factor()) {
    // The background is clear so only the circle covers the grid beneath it.
    setBackgroundColor(platform::Color::clear());
}

std::shared_ptr<CQCalendarCircleView> CQCalendarCircleView::initWithColor(platform::Color color) {
    return std::make_shared<CQCalendarCircleView>(color);
}

void CQCalendarCircleView::setCircleColor(platform::Color color) {
    circleColor_ = color;
    setNeedsDisplay();
}

void CQCalendarCircleView::draw(platform::Canvas& canvas, platform::Rect) {
    canvas.setFillColor(circleColor_);
    canvas.beginPath();
    canvas.addArc(centre_.x, centre_.y, radius_, 0, 2 * std::numbers::pi, false);
    canvas.fill();
}
