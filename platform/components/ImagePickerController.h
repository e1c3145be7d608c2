#pragma once

#include <filesystem>
#include <memory>

#include "platform/components/ImagePickerControllerDelegate.h"
#include "platform/ui/ViewController.h"

namespace platform {

class Button;
class Label;

enum class ImagePickerSourceType { PhotoLibrary, Camera };

// Takes a picture file in place of the camera and the photo library: while it is shown, the page
// offers a file chooser and hands the chosen file over with pickedFile(); tests call the same.
// The picture goes to the delegate, which closes the picker.
class ImagePickerController : public ViewController {
public:
    ImagePickerController() = default;
    std::string className() const override { return "ImagePickerController"; }

    ImagePickerSourceType sourceType() const { return sourceType_; }
    void setSourceType(ImagePickerSourceType sourceType) { sourceType_ = sourceType; }
    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // The user chose this file: its picture (or nullopt, when it holds none) goes to the delegate.
    void pickFile(const std::filesystem::path& file);
    void cancel();
    // The entry point for the host: hands the file to the topmost picker shown in the key window;
    // false when none is shown.
    static bool pickedFile(const std::filesystem::path& file);

    void loadView() override;
    void viewWillLayoutSubviews() override;

private:
    std::shared_ptr<Label> promptLabel_;
    std::shared_ptr<Button> cancelButton_;
    ImagePickerSourceType sourceType_ = ImagePickerSourceType::PhotoLibrary;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
};

}  // namespace platform
