#pragma once

#include <memory>

#include "platform/ui/ImageView.h"

// A body page of the exercise editor's cover flow: the picture over a light gradient.
class MuscleCoverView : public platform::ImageView {
public:
    static std::shared_ptr<MuscleCoverView> create(platform::Rect frame);

    void draw(platform::Canvas& canvas, platform::Rect rect) override;
};
