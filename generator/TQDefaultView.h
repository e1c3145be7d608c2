#pragma once

#include <memory>

#include "generator/TQDefaultViewDelegate.h"
#include "generator/TQPageView.h"

namespace platform {
class ImageView;
}

// A fitness-test page of text and a picture; its tag tells the controller which page it is.
class TQDefaultView : public TQPageView {
public:
    static std::shared_ptr<TQDefaultView> create(platform::Rect frame);
    explicit TQDefaultView(platform::Rect frame) : TQPageView(frame) {}
    std::string typeName() const override { return "TQDefaultView"; }

    std::shared_ptr<platform::ImageView> imageView;
    std::weak_ptr<TQDefaultViewDelegate> delegate;

protected:
    void continuePressed() override;
    void layoutContent() override;
};
