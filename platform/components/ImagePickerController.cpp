/*
 * Stands in for a camera or photo library with a prompt and a cancel button. The host delivers the
 * chosen file through the static pickedFile, which finds the topmost picker and calls pickFile.
 * Each outcome, a picture or a cancel, goes to the delegate, which is held weakly.
 */
#include "platform/components/ImagePickerController.h"

#include "platform/components/ImagePickerView.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

constexpr double kMargin = 20;
constexpr double kButtonHeight = 44;

}  // namespace

void ImagePickerController::pickFile(const std::filesystem::path& file) {
    auto image = Image::contentsOfFile(file);
    // With no delegate left, the picture is dropped.
    if (auto observer = delegate()) {
        observer->imagePickerControllerDidFinishPickingImage(*this, std::move(image));
    }
}

void ImagePickerController::cancel() {
    if (auto observer = delegate()) {
        observer->imagePickerControllerDidCancel(*this);
    }
}

bool ImagePickerController::pickedFile(const std::filesystem::path& file) {
    auto window = Window::keyWindow();
    // Without a key window no picker can be shown, so the result is false.
    if (!window) {
        return false;
    }
    auto presented = window->presentedControllers();
    // Scans from the last-presented controller and looks through a navigation controller to its
    // top controller only.
    for (auto it = presented.rbegin(); it != presented.rend(); ++it) {
        auto shown = *it;
        if (auto navigation = std::dynamic_pointer_cast<NavigationController>(shown)) {
            shown = navigation->topViewController();
        }
        if (auto picker = std::dynamic_pointer_cast<ImagePickerController>(shown)) {
            picker->pickFile(file);
            return true;
        }
    }
    return false;
}

void ImagePickerController::loadView() {
    const bool camera = sourceType_ == ImagePickerSourceType::Camera;
    // The source type becomes the view's string, camera or photoLibrary, which its snapshot
    // reports.
    auto view = std::make_shared<ImagePickerView>(Device::current().screenBounds(),
                                                  camera ? "camera" : "photoLibrary");
    view->setBackgroundColor(camera ? Color::white(0) : Color::white(1));
    promptLabel_ = Label::create();
    promptLabel_->setText(LocalizedSystem(camera ? "Take a picture file" : "Choose a picture file"));
    promptLabel_->setTextAlignment(TextAlignment::Center);
    promptLabel_->setTextColor(camera ? Color::white(1) : Color::white(0.2));
    promptLabel_->setNumberOfLines(0);
    view->addSubview(promptLabel_);
    cancelButton_ = Button::create(ButtonType::System);
    cancelButton_->setTitle(LocalizedSystem("Cancel"), ControlStateNormal);
    // Captured weakly so that the button does not keep the controller alive.
    cancelButton_->addAction(ControlEvent::TouchUpInside, [weak = weak_from_this()] {
        if (auto self = std::static_pointer_cast<ImagePickerController>(weak.lock())) {
            self->cancel();
        }
    });
    view->addSubview(cancelButton_);
    setView(view);
}

void ImagePickerController::viewWillLayoutSubviews() {
    const Rect bounds = view()->bounds();
    // The label's bottom sits at the vertical middle and the button's bottom 20 points above the
    // view's bottom. In a 667-tall view the label's y is 289.5 and the button's y is 603.
    promptLabel_->setFrame(
        Rect{{kMargin, bounds.height() / 2 - kButtonHeight}, {bounds.width() - 2 * kMargin, kButtonHeight}});
    cancelButton_->setFrame(Rect{{kMargin, bounds.height() - kButtonHeight - kMargin},
                                 {bounds.width() - 2 * kMargin, kButtonHeight}});
}

}  // namespace platform
