#pragma once

#include <optional>

#include "platform/graphics/Image.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

// The first root screen: the launch image that fits the screen and a turning indicator while the
// database is prepared.
class LaunchViewController : public platform::ViewController {
public:
    std::string className() const override { return "LaunchViewController"; }

    void viewDidLoad() override;
    void setupBackgroundImageView();
    void setupIndicatorView();
    static std::optional<platform::Image> searchLaunchImage();
    void startIndicator();
    void stopIndicator();

    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override;

    std::shared_ptr<platform::ImageView> backgroundImageView;
    std::shared_ptr<platform::ActivityIndicatorView> indicatorView;
};
