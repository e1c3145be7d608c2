#pragma once

#include <memory>

#include "platform/graphics/Color.h"
#include "platform/ui/View.h"

// The filled circle behind the selected day of the month grid.
class CQCalendarCircleView : public platform::View {
public:
    explicit CQCalendarCircleView(platform::Color color);
    static std::shared_ptr<CQCalendarCircleView> initWithColor(platform::Color color);
    std::string typeName() const override { return "CQCalendarCircleView"; }

    platform::Color circleColor() const { return circleColor_; }
    void setCircleColor(platform::Color color);

    void draw(platform::Canvas& canvas, platform::Rect rect) override;

private:
    platform::Color circleColor_;
    // The circle keeps the centre and radius it got when the view was made.
    platform::Point centre_;
    double radius_;
};
