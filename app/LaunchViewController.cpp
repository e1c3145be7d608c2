/*
 * Builds the launch screen. When the view loads, it sets a background colour, lays over it the
 * bundled launch picture whose point size and scale match the device screen, and centres a large
 * activity indicator that hides itself when stopped. The candidate pictures are the PNG files in
 * the resources' images folder whose names contain "LaunchImage", tried in sorted path order.
 * Phones stay in portrait and never rotate; other devices are limited to landscape and may rotate.
 */
#include "app/LaunchViewController.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/foundation/FileLocations.h"
#include "platform/graphics/Device.h"
#include "platform/ui/View.h"

namespace {

bool isPhone() {
    return platform::Device::current().idiom == platform::InterfaceIdiom::Phone;
}

std::vector<std::filesystem::path> launchImagePaths() {
    std::vector<std::filesystem::path> paths;
    const auto folder = platform::FileLocations::resourcesDirectory() / "images";
    std::error_code error;
    // With the error_code overload, a folder that is missing or cannot be opened yields no entries
    // instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const auto path = entry.path();
        if (path.extension() == ".png" && path.filename().string().find("LaunchImage") != std::string::npos) {
            paths.push_back(path);
        }
    }
    // Directory order is unspecified, so sorting fixes which file wins when more than one matches.
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace

void LaunchViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    view()->setBackgroundColor(platform::Color::rgb(1, 0, 0));
    setupBackgroundImageView();
    setupIndicatorView();
}

// Only the picture that fits is decoded; the others are judged by their headers.
std::optional<platform::Image> LaunchViewController::searchLaunchImage() {
    const auto& device = platform::Device::current();
    for (const auto& path : launchImagePaths()) {
        const auto sizeAndScale = platform::Image::sizeAndScaleOfFile(path);
        // Both scale and size must equal the device's exactly. A header that cannot be read gives
        // no value and the file is skipped. A matching file that then fails to decode falls
        // through to the next candidate.
        if (sizeAndScale && sizeAndScale->second == device.scale &&
            sizeAndScale->first == device.screenBounds().size) {
            if (auto image = platform::Image::contentsOfFile(path)) {
                return image;
            }
        }
    }
    return std::nullopt;
}

void LaunchViewController::setupBackgroundImageView() {
    auto image = searchLaunchImage();
    // When no file matches, the named image is used instead, whatever that lookup returns.
    if (!image) {
        image = platform::Image::named("LaunchImage-700");
    }
    backgroundImageView = platform::ImageView::create(image);
    backgroundImageView->setFrame(view()->bounds());
    // Flexible width and height keep the picture filling the view after resizes and rotations.
    backgroundImageView->setAutoresizingMask(platform::AutoresizingFlexibleWidth |
                                             platform::AutoresizingFlexibleHeight);
    view()->addSubview(backgroundImageView);
}

void LaunchViewController::setupIndicatorView() {
    indicatorView = platform::ActivityIndicatorView::create(platform::ActivityIndicatorViewStyle::WhiteLarge);
    const platform::Rect bounds = view()->bounds();
    const platform::Size size = indicatorView->frame().size;
    // The indicator is centred in the view's bounds. For example, 320×568 bounds and a 37×37
    // indicator give an origin of (141.5, 265.5). The four flexible margins keep it centred as the
    // view resizes.
    indicatorView->setFrame(platform::Rect::make(
        (bounds.width() - size.width) / 2, (bounds.height() - size.height) / 2, size.width, size.height));
    indicatorView->setAutoresizingMask(
        platform::AutoresizingFlexibleLeftMargin | platform::AutoresizingFlexibleRightMargin |
        platform::AutoresizingFlexibleTopMargin | platform::AutoresizingFlexibleBottomMargin);
    // With this set, stopIndicator both stops the indicator and takes it out of sight.
    indicatorView->setHidesWhenStopped(true);
    view()->addSubview(indicatorView);
}

void LaunchViewController::startIndicator() {
    indicatorView->startAnimating();
}

void LaunchViewController::stopIndicator() {
    indicatorView->stopAnimating();
}

unsigned LaunchViewController::supportedInterfaceOrientations() const {
    return isPhone() ? platform::InterfaceOrientationMaskPortrait
                     : platform::InterfaceOrientationMaskLandscape;
}

bool LaunchViewController::shouldAutorotate() const {
    return !isPhone();
}
