#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

// The small orange label that rides on the goal line.
class CQGraphViewGoalLabel : public platform::View {
public:
    static constexpr double kFontSize = 11;

    CQGraphViewGoalLabel();
    static std::shared_ptr<CQGraphViewGoalLabel> create();
    std::string typeName() const override { return "GraphGoalLabel"; }

    const std::string& title() const { return title_; }
    // Also fits the width to the text.
    void setTitle(std::string title);

    void draw(platform::Canvas& canvas, platform::Rect rect) override;

private:
    std::string title_;
};
