#pragma once

#include "platform/ui/View.h"

// A view filled with a white-to-grey gradient from top to bottom.
class GradientView : public platform::View {
public:
    explicit GradientView(platform::Rect frame = {});
    static std::shared_ptr<GradientView> create(platform::Rect frame = {});
    std::string typeName() const override { return "GradientView"; }

    // Gives a view made another way the same colours and clear background.
    void setupGradientLayer();
    void draw(platform::Canvas& canvas, platform::Rect rect) override;

private:
    std::vector<platform::Color> colors_;
};
