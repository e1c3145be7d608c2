#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/SQLiteConnection.h"
#include "core/WatchedWrite.h"
#include "platform/components/CoverFlowViewDataSource.h"
#include "platform/components/CoverFlowViewDelegate.h"
#include "platform/components/ImagePickerControllerDelegate.h"
#include "platform/components/PagingImageViewDataSource.h"
#include "platform/components/PagingImageViewDelegate.h"
#include "platform/components/SquareCropperDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/ViewController.h"

class CustomTextField;
class PKHPickerContainerView;
namespace platform {
class BarButtonItem;
class Button;
class CoverFlowView;
class ImageView;
class Label;
class PagingImageView;
class SegmentedControl;
class TextView;
class View;
}  // namespace platform

// Creates a custom exercise or edits one: name, muscle group, primary and secondary muscle
// chosen on pictures of the body, a picture cropped square (custom exercises only) and a
// description. Saving writes the EXERCISE row (an edit also renames the exercise in LOG and
// WORKOUT) and hands every statement to the watch.
class ExerciseAddViewController : public platform::ViewController,
                                  public platform::PickerViewDataSource,
                                  public platform::PickerViewDelegate,
                                  public platform::CoverFlowViewDataSource,
                                  public platform::CoverFlowViewDelegate,
                                  public platform::PagingImageViewDataSource,
                                  public platform::PagingImageViewDelegate,
                                  public platform::ImagePickerControllerDelegate,
                                  public platform::SquareCropperDelegate,
                                  public platform::PopoverPresentationControllerDelegate {
public:
    static constexpr const char* kExerciseImageDidChangeNotification = "KVExerciseImageDidChangeNotification";
    static constexpr const char* kExerciseUpdatedNotification = "ExerciseUpdated";
    static constexpr const char* kWorkoutExercisesChanges = "iOSworkoutExercisesChanges";
    static constexpr const char* kTemporaryImageFile = "tmp-image.jpg";
    static constexpr std::size_t kWatchStatementLimit = 65536;
    static constexpr const char* kSaveFailedKey = "ExerciseSaveFailed";
    static constexpr const char* kSaveFailedText = "The exercise could not be saved. Please try again.";
    static constexpr const char* kNameTakenKey = "ExerciseNotSaved";
    static constexpr const char* kNameTakenText =
        "Exercise with this name already exists. Please choose another name.";

    ExerciseAddViewController();
    std::string className() const override { return "ExerciseAddViewController"; }

    // The record of the exercise to edit: the ten EXERCISE columns in table order as stored;
    // empty for a new exercise.
    void setExerciseDetails(std::vector<std::string> record) { exerciseDetails = std::move(record); }

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;

    // Saving.
    void saveExercise();
    // Both writers answer whether the database took the statements; only then is the watch told,
    // and otherwise the person is told why. An update writes only over the row the editor opened, as
    // it was read: when that row was changed, renamed or deleted meanwhile (another exercise may hold
    // its old name by now), nothing changes. A name another exercise took meanwhile is refused.
    bool insertRecordIntoTableExerciseWithExerciseName(
        const std::string& exerciseName, const std::string& musclegroup, const std::string& primaryMuscle,
        const std::string& secondaryMuscle, const std::string& icon, const std::string& image,
        const std::string& video, const std::string& description, const std::string& skillLevel);
    SQLiteConnection::RowWrite updateTableExerciseWithExerciseName(
        const std::string& exerciseName, const std::string& musclegroup, const std::string& primaryMuscle,
        const std::string& secondaryMuscle, const std::string& icon, const std::string& image,
        const std::string& video, const std::string& description, const std::string& skillLevel,
        const std::string& exerciseID);
    void sendExerciseImageData(const platform::Data& imageData, const std::string& exerciseCode,
                               const std::string& exerciseQuery);
    // The names a new or renamed exercise may not take; whether they were read (a failed read keeps
    // the names read before).
    bool getAllExerciseNamesFromTableExercise();
    void readRowOpened();
    void checkIfExerciseExists();
    void textFieldReturn();
    void backgroundTouched();
    void styleDidChangeNotification();

    // The screen's own connection.
    std::filesystem::path filePath() const;
    void openDB();
    void closeDB();

    // The inputs.
    void segmentChanged();
    void muscleNameTouched(const std::shared_ptr<platform::Button>& sender);
    void setPrimaryMuscle();
    void setSecondaryMuscle();
    void showMusclePage(long page);
    void showMuscleList(long page);
    void musclegroupEditingDidBegin();
    void doneButtonPressed();
    void cancelButtonPressed();
    void selectImage();
    void showCameraImagePicker();
    void showGalleryImagePicker();

    // Muscle-group picker.
    long numberOfComponents(platform::PickerView&) override { return 1; }
    long numberOfRowsInComponent(platform::PickerView&, long component) override;
    std::shared_ptr<platform::View> viewForRow(platform::PickerView&, long row, long component,
                                               std::shared_ptr<platform::View> reusingView) override;
    std::optional<double> rowHeightForComponent(platform::PickerView&, long) override { return 44; }
    void didSelectRow(platform::PickerView&, long row, long component) override;
    // Covers and pages of the body.
    long numberOfCoversInCoverFlowView(platform::CoverFlowView&) override;
    std::shared_ptr<platform::View> coverFlowViewCoverAtIndex(
        platform::CoverFlowView&, long index, std::shared_ptr<platform::View> reusableView) override;
    void coverFlowViewCoverAtIndexWasBroughtToFront(platform::CoverFlowView&, long index) override;
    void coverFlowViewCoverAtIndexWasDoubleTapped(platform::CoverFlowView&, long index) override;
    std::vector<platform::Image> arrayWithImages(platform::PagingImageView&) override;
    void pagingImageViewDidScrollToIndex(platform::PagingImageView&, long index) override;
    void pagingImageViewDidSelectImageAtIndex(platform::PagingImageView&, long index) override;
    // Picture.
    void imagePickerControllerDidFinishPickingImage(platform::ImagePickerController& picker,
                                                    std::optional<platform::Image> image) override;
    void imagePickerControllerDidCancel(platform::ImagePickerController& picker) override;
    void squareCropperDidFinishCropping(platform::SquareCropperViewController& cropper,
                                        const platform::Image& croppedImage) override;
    void squareCropperDidCancel(platform::SquareCropperViewController& cropper) override;
    bool shouldDismissPopover(platform::PopoverPresentationController&) override { return false; }
    platform::ModalPresentationStyle adaptivePresentationStyle(
        platform::PopoverPresentationController&) override {
        return platform::ModalPresentationStyle::None;
    }

    // State.
    std::vector<std::string> exerciseDetails;
    // The rowid of the row the editor opened on (KVExerciseCheck::rowidOf), empty when unread.
    std::string rowOpened;
    std::string muscleGroup;
    // The group when the picker opened, restored by its Cancel; empty for a new exercise.
    std::string muscleGroupBeforePicker;
    std::vector<std::string> musclesTosave;
    std::vector<std::string> allExerciseNames;
    bool exerciseNameEmpty = true;
    bool isApproved = false;
    // The one pending picture: set only by a finished crop, saved by new and edit saves alike.
    std::optional<platform::Image> croppedImageToSave;
    std::string imageName;
    std::vector<std::string> musclegroupArray;
    SQLiteConnection db;

    // The views.
    std::shared_ptr<CustomTextField> exerciseNameTextField;
    std::shared_ptr<CustomTextField> musclegroupTextField;
    std::shared_ptr<platform::SegmentedControl> segmentedControl;
    std::shared_ptr<platform::ImageView> exerciseImageView;
    std::shared_ptr<platform::TextView> descriptionTextView;
    std::vector<std::shared_ptr<platform::Button>> muscleButtons;
    std::shared_ptr<platform::Label> muscleNameLabel;
    std::shared_ptr<platform::Button> primaryMuscleButton;
    std::shared_ptr<platform::Button> secondaryMuscleButton;
    std::shared_ptr<platform::CoverFlowView> coverFlowView;
    std::shared_ptr<platform::PagingImageView> pagingImageView;
    std::shared_ptr<platform::BarButtonItem> saveButton;
    std::shared_ptr<PKHPickerContainerView> pickerContainerView;
    std::shared_ptr<platform::ViewController> popoverController;

private:
    bool isTablet() const;
    bool isCustomExercise() const;
    void buildViews();
    void applyThemeColours();
    void buildMuscleInputs();
    void buildRoleButtons();
    void buildMuscleButtons();
    void buildBodyPages();
    void configureInputs();
    void layoutPhone(platform::Rect bounds);
    void layoutTablet(platform::Rect bounds);
    void buildPickerPanel(const std::shared_ptr<platform::View>& host);
    long rowOfMusclegroup(const std::string& group) const;
    void presentPickerPopover(const std::shared_ptr<platform::ViewController>& content);
    void showSegment(long segment);
    void setMuscleButtonsHidden(bool hidden, long page);
    void setChoiceHidden(bool hidden);
    void showStatus(const std::string& key, const std::string& text);
    void presentPicture(const std::shared_ptr<platform::ViewController>& controller);
    void showCropper(const platform::Image& image);
    void closePicturePresentation(std::function<void()> then = {});
    void performSave();
    void saveNewExercise();
    void saveEditedExercise();
    void finishSave(const std::string& statusKey, const std::string& statusText);
    static WatchedCheck nameFree(const std::string& exerciseName);
    // The EXERCISE statement, handed to the watch as its text or, with a large picture, as a file.
    WatchedStatement exerciseStatement(const std::string& query, const std::string& fileQuery,
                                       const std::string& icon, const std::string& image,
                                       const std::string& exerciseName);
    void showSaveFailure();
    void exportToWatch(const std::string& query, const std::string& fileQuery, const std::string& icon,
                       const std::string& image, const std::string& exerciseCode,
                       const std::optional<std::string>& notificationName);
    std::filesystem::path temporaryImagePath() const;
    void removeTemporaryImage() const;

    std::vector<platform::ObservationToken> observations_;
};
