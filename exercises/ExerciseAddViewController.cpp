/*
 * A screen that creates a new exercise or edits an opened one. It has a name field, a muscle-group
 * picker, and a three-segment area that switches, by alpha, between the picture, the muscle choice
 * on body pages and the description. `viewDidLoad` builds the views, reads every stored exercise
 * name and the opened row's id from the database, and fills the fields from `exerciseDetails`.
 * Saving validates the fields, then `performSave` reopens the database, re-reads the names and
 * writes an insert or an update through `WatchedWrite` with its checks. On success the statements
 * go to the watch, as text or as a picture file, and the screen pops. A picked picture is cropped,
 * kept in `croppedImageToSave` and mirrored to a temporary file that is removed when the screen
 * leaves its navigation stack.
 */
#include "exercises/ExerciseAddViewController.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/CQScale.h"
#include "core/CustomTextField.h"
#include "core/IOS7BorderedRevertColorButton.h"
#include "core/KVApplicationState.h"
#include "core/KVConnectivityService.h"
#include "core/KVConstants.h"
#include "core/KVDatabase.h"
#include "core/KVExerciseCheck.h"
#include "core/KVExercisePicture.h"
#include "core/KVExerciseRow.h"
#include "core/KVExerciseSave.h"
#include "core/KVImageUtility.h"
#include "core/KVStatusMessage.h"
#include "core/KVStyle.h"
#include "core/PKHPickerContainerView.h"
#include "core/SQLiteStatement.h"
#include "core/WatchedWrite.h"
#include "core/WriteFailure.h"
#include "exercises/KVCatalogueMode.h"
#include "exercises/KVExerciseRecord.h"
#include "exercises/MuscleCoverView.h"
#include "platform/components/CoverFlowView.h"
#include "platform/components/ImagePickerController.h"
#include "platform/components/PagingImageView.h"
#include "platform/components/ProgressOverlay.h"
#include "platform/components/SquareCropperViewController.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/UUID.h"
#include "platform/graphics/Device.h"
#include "platform/services/Analytics.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextView.h"

namespace fs = std::filesystem;

using namespace KVExerciseRecord;

namespace {

// One body page: the image name shown by the cover flow and the pager, and the titles of the three
// muscle buttons, in button order.
struct MusclePage {
    const char* picture;
    std::array<const char*, 3> muscles;
};

// The ten pages of the body; an empty title hides that button.
constexpr std::array<MusclePage, 10> kMusclePages = {{
    {"muscleman", {"", "", ""}},
    {"abs_n", {" 1. Rectus Abdominis", " 2. External Oblique", " 3. Internal Oblique"}},
    {"arms_front_n", {" 1. Biceps Brachii", " 2. Brachioradialis", " 3. Flexor Carpi Ulnaris"}},
    {"arms_back_n", {" 1. Triceps Brachii", " 2. Flexor Carpi Ulnaris", " 3. Brachioradialis"}},
    {"back_n", {" 1. Trapezius", " 2. Infraspinatus", " 3. Latissimus Dorsi"}},
    {"chest_n", {" 1. Pectoralis Major", " 2. Pectoralis Minor", ""}},
    {"shoulder_front_n", {" 1. Deltoid", " 2. Trapezius", ""}},
    {"shoulder_back_n", {" 1. Deltoid", " 2. Trapezius", ""}},
    {"legs_front_n", {" 1. Quadriceps Femoris", " 2. Adductor", " 3. Tibialis Anterior"}},
    {"legs_back_n", {" 1. Gluteus Maximus", " 2. Biceps Femoris", " 3. Gastrocnemius"}},
}};
// " 1. " before every muscle name on the buttons.
constexpr std::size_t kMuscleTitlePrefix = 4;

// Font size of the muscle-group rows in the picker.
constexpr double kPickerFontSize = 22;
// Used both as the frame of the tablet picker's content view and as its preferred popover size.
constexpr platform::Size kPickerPopoverSize{320, 260};
// Seconds the cover flip takes when a cover is double-tapped.
constexpr double kCoverFlipDuration = 1.0;
constexpr platform::Size kStoredPictureSize{640, 640};
constexpr platform::Size kStoredIconSize{44, 44};
constexpr double kJpegQuality = 0.5;
// Icon text stored when the exercise has no picture, alongside `KVExercisePicture::kNoPicture`.
constexpr const char* kNoIcon = "icon";
// Every save writes these constant video and skill texts, not values taken from the screen.
constexpr const char* kVideo = "video";
constexpr const char* kSkillLevel = "skill";
// The group Cancel restores when the picker opened on an empty field; it matches row 0 of
// `musclegroupArray`.
constexpr const char* kFirstMusclegroup = "Abdominals";

// The image and icon column texts of one saved picture.
struct PictureTexts {
    std::string image;
    std::string icon;
};

// The stored texts of a picture: base64 JPEGs of the picture at 640 and at 44 points.
PictureTexts pictureTexts(const std::optional<platform::Image>& picture) {
    // The picture goes through a JPEG at quality 0.5 and is decoded again, so both stored sizes
    // come from the compressed image.
    const auto source = picture ? platform::Image::decode(picture->jpegData(kJpegQuality)) : std::nullopt;
    // No picture, or a JPEG that does not decode, stores the no-picture texts instead of image
    // data.
    if (!source) {
        return {KVExercisePicture::kNoPicture, kNoIcon};
    }
    return {KVImageUtility::storedPictureText(*source, kStoredPictureSize),
            KVImageUtility::storedPictureText(*source, kStoredIconSize)};
}

// Any page outside 0 to 9 gives an empty title, which hides that button. For example, page 5
// button 2 is "" (the chest page lists two muscles), so only two buttons show there. `button` must
// be below 3, which holds because exactly three muscle buttons are built.
std::string muscleTitle(long page, std::size_t button) {
    return page >= 0 && std::size_t(page) < kMusclePages.size()
               ? kMusclePages[std::size_t(page)].muscles[button]
               : "";
}

}  // namespace

// Both muscles start as the no-muscle placeholders. The group order here is the picker's row
// order, so "Abdominals" is row 0.
ExerciseAddViewController::ExerciseAddViewController()
    : musclesTosave{KVExercisePicture::kNoPrimaryMuscle, KVExercisePicture::kNoSecondaryMuscle},
      musclegroupArray{"Abdominals", "Arms", "Back", "Chest", "Shoulders", "Legs", "Cardio", "Stretch"} {}

bool ExerciseAddViewController::isTablet() const {
    return KVCatalogueMode::isTablet();
}

bool ExerciseAddViewController::isCustomExercise() const {
    // A new exercise (no details) counts as custom. `selectImage` lets only custom exercises
    // change their picture.
    return exerciseDetails.empty() || exerciseDetails[kID] == KVExercisePicture::kCustomExerciseID;
}

fs::path ExerciseAddViewController::filePath() const {
    return KVDatabase::databasePath();
}

void ExerciseAddViewController::openDB() {
    db.open(filePath());
}

void ExerciseAddViewController::closeDB() {
    db.close();
}

// Loading.

void ExerciseAddViewController::viewDidLoad() {
    platform::Analytics::logEvent("Selected View: Exercise Edit");
    // Every callback holds a weak pointer, so observers, buttons and queued blocks never keep the
    // screen alive. `shared_from_this` requires the controller to be owned by a `shared_ptr`.
    auto weak = std::weak_ptr(std::static_pointer_cast<ExerciseAddViewController>(shared_from_this()));
    observations_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        KVStyle::kStyleDidChangeNotification, [weak](const auto&) {
            if (auto self = weak.lock()) {
                self->styleDidChangeNotification();
            }
        }));
    KVStatusMessage::registerGreyOrangeStyle();
    // A record shorter than the column count is treated as no record, so every later
    // `exerciseDetails[k…]` lookup indexes a full row.
    if (exerciseDetails.size() < kRecordColumns) {
        exerciseDetails.clear();
    }
    buildViews();
    configureInputs();
    buildMuscleInputs();
    saveButton = platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Save, [weak] {
        if (auto self = weak.lock()) {
            self->saveExercise();
        }
    });
    navigationItem()->setRightBarButtonItem(saveButton);
    // The database is open only for these two reads. `performSave` opens it again.
    openDB();
    getAllExerciseNamesFromTableExercise();
    readRowOpened();
    closeDB();
    if (!exerciseDetails.empty()) {
        exerciseNameTextField->setText(exerciseDetails[kName]);
        muscleGroup = exerciseDetails[kMusclegroup];
        musclegroupTextField->setText(platform::LocalizedUI(muscleGroup, muscleGroup));
        musclesTosave = {exerciseDetails[kPrimaryMuscle], exerciseDetails[kSecondaryMuscle]};
    }
    // `exerciseNameEmpty` picks insert or update at save time, so an opened record with an empty
    // name is saved as a new exercise. An opened exercise starts approved because its own name was
    // removed from `allExerciseNames`.
    exerciseNameEmpty = exerciseNameTextField->text().empty();
    isApproved = !exerciseNameEmpty;
}

void ExerciseAddViewController::buildViews() {
    auto content = view();
    exerciseNameTextField = CustomTextField::create();
    musclegroupTextField = CustomTextField::create();
    musclegroupTextField->setTag(1);
    // The group field shows no caret: editing it only opens the picker.
    musclegroupTextField->showCaret = false;
    for (const auto& field : {exerciseNameTextField, musclegroupTextField}) {
        field->setCornerRadius(4);
        field->setFont(screenFont());
        content->addSubview(field);
    }
    // The style's keyboard appearance is cast to the platform enum. `styleDidChangeNotification`
    // sets it again.
    exerciseNameTextField->traits().keyboardAppearance =
        static_cast<platform::KeyboardAppearance>(KVStyle::keyboardAppearance());
    segmentedControl = platform::SegmentedControl::create(
        {platform::LocalizedUI("SegControl0", "Image"), platform::LocalizedUI("SegControl1", "Muscle"),
         platform::LocalizedUI("SegControl2", "Description")});
    content->addSubview(segmentedControl);
    exerciseImageView = platform::ImageView::create();
    exerciseImageView->setContentMode(platform::ContentMode::ScaleAspectFit);
    content->addSubview(exerciseImageView);
    descriptionTextView = platform::TextView::create();
    descriptionTextView->setFont(screenFont());
    descriptionTextView->setBorderWidth(0.5);
    descriptionTextView->setCornerRadius(4);
    descriptionTextView->setClipsToBounds(true);
    descriptionTextView->traits().keyboardAppearance =
        static_cast<platform::KeyboardAppearance>(KVStyle::keyboardAppearance());
    // An opened exercise shows its stored description; a new one starts empty, showing the
    // placeholder.
    descriptionTextView->setText(exerciseDetails.empty() ? "" : exerciseDetails[kDescription]);
    content->addSubview(descriptionTextView);
    applyThemeColours();
}

// Called when the views are built and again on every style change, so it sets every themed colour
// and placeholder, not only the ones that changed.
void ExerciseAddViewController::applyThemeColours() {
    view()->setBackgroundColor(KVStyle::backgroundColor());
    exerciseNameTextField->setBackgroundColor(KVStyle::textFieldBackgroundColor());
    exerciseNameTextField->setTextColor(KVStyle::orangeColor());
    musclegroupTextField->setBackgroundColor(KVStyle::textFieldBackgroundColor());
    musclegroupTextField->setTextColor(KVStyle::cellTextColor());
    descriptionTextView->setBackgroundColor(KVStyle::textFieldBackgroundColor());
    descriptionTextView->setTextColor(KVStyle::cellTextColor());
    descriptionTextView->setBorderColor(platform::Color::white(2.0 / 3.0));
    segmentedControl->setTintColor(KVStyle::segmentControlTintColor());
    exerciseNameTextField->setAttributedPlaceholder(
        platform::AttributedString(platform::LocalizedUI("ENplaceholder", "Enter Exercise Name"),
                                   std::nullopt, KVStyle::placeholderColor()));
    musclegroupTextField->setAttributedPlaceholder(
        platform::AttributedString(platform::LocalizedUI("Mplaceholder", "Choose a muscle group"),
                                   std::nullopt, KVStyle::placeholderColor()));
    descriptionTextView->setPlaceholder(
        platform::LocalizedUI("DescriptionPlaceholder", "Add description here…"));
    descriptionTextView->setPlaceholderColor(KVStyle::placeholderColor());
}

void ExerciseAddViewController::configureInputs() {
    auto weak = std::weak_ptr(std::static_pointer_cast<ExerciseAddViewController>(shared_from_this()));
    // Wraps a member function in an action that holds only the weak pointer and does nothing once
    // the screen is gone.
    auto call = [weak](void (ExerciseAddViewController::*action)()) {
        return [weak, action] {
            if (auto self = weak.lock()) {
                ((*self).*action)();
            }
        };
    };
    exerciseNameTextField->addAction(platform::ControlEvent::EditingDidBegin, [] {
        platform::Analytics::logEvent("Selected View: Exercise Edit -> Name Textfield selected");
    });
    // Each keystroke re-tests the typed name against the names read from the database.
    exerciseNameTextField->addAction(platform::ControlEvent::EditingChanged,
                                     call(&ExerciseAddViewController::checkIfExerciseExists));
    exerciseNameTextField->addAction(platform::ControlEvent::EditingDidEndOnExit,
                                     call(&ExerciseAddViewController::textFieldReturn));
    musclegroupTextField->addAction(platform::ControlEvent::EditingDidBegin,
                                    call(&ExerciseAddViewController::musclegroupEditingDidBegin));
    segmentedControl->addAction(platform::ControlEvent::ValueChanged,
                                call(&ExerciseAddViewController::segmentChanged));
    // A new exercise shows the no-picture image. A custom one shows its stored picture text
    // through `customPicture`. A built-in one uses the asset named by its image column plus "-1".
    exerciseImageView->setImage(exerciseDetails.empty()
                                    ? platform::Image::named(KVExercisePicture::kNoPicture)
                                    : (isCustomExercise()
                                           ? KVExercisePicture::customPicture(exerciseDetails[kImage])
                                           : platform::Image::named(exerciseDetails[kImage] + "-1")));
    exerciseImageView->setUserInteractionEnabled(true);
    exerciseImageView->addGestureRecognizer(
        std::make_shared<platform::TapGestureRecognizer>([weak](platform::GestureRecognizer&) {
            if (auto self = weak.lock()) {
                self->selectImage();
            }
        }));
    auto background = std::make_shared<platform::TapGestureRecognizer>([weak](platform::GestureRecognizer&) {
        if (auto self = weak.lock()) {
            self->backgroundTouched();
        }
    });
    // The background tap lets touches through, so the fields and buttons it covers still get them
    // while it dismisses the keyboard.
    background->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(background);
}

// The body pages go in first: on tablets the muscle buttons, the label and the role buttons lie
// over the cover flow and take the touches there.
void ExerciseAddViewController::buildMuscleInputs() {
    // The call order puts the body pages lowest in the view stack, under the buttons and the
    // label.
    buildBodyPages();
    buildRoleButtons();
    buildMuscleButtons();
    // The screen opens on segment 1 (Muscle).
    segmentedControl->setSelectedSegmentIndex(1);
    // On phones the picture and the description start transparent behind the muscle segment; on
    // tablets they stay visible beside it.
    const double startAlpha = isTablet() ? 1 : 0;
    exerciseImageView->setAlpha(startAlpha);
    descriptionTextView->setAlpha(startAlpha);
    // Page 0 has only empty titles, so every muscle button starts hidden, as do the role buttons
    // and the label.
    setMuscleButtonsHidden(true, 0);
    setChoiceHidden(true);
    // Layout runs before the reloads, so the cover flow and the pager have their frames when they
    // ask for covers and images. New covers take `coverFlow.bounds()`.
    view()->layoutIfNeeded();
    coverFlowView->reloadData();
    pagingImageView->reloadData();
}

void ExerciseAddViewController::buildRoleButtons() {
    auto weak = std::weak_ptr(std::static_pointer_cast<ExerciseAddViewController>(shared_from_this()));
    // Builds one bordered, orange-titled button that calls `action` on the screen through the weak
    // pointer and adds it to the view.
    auto roleButton = [&](const char* key, const char* title, void (ExerciseAddViewController::*action)()) {
        auto button = platform::Button::create(platform::ButtonType::Custom);
        button->setTitle(platform::LocalizedUI(key, title), platform::ControlStateNormal);
        button->setTitleColor(KVStyle::orangeColor(), platform::ControlStateNormal);
        button->setBackgroundColor(KVStyle::backgroundColor());
        IOS7BorderedRevertColorButton::apply(*button);
        button->addAction(platform::ControlEvent::TouchUpInside, [weak, action] {
            if (auto self = weak.lock()) {
                ((*self).*action)();
            }
        });
        view()->addSubview(button);
        return button;
    };
    // The role buttons share the frames of the first two muscle buttons (phone y 267 and 310,
    // tablet 475 and 520). After a muscle is touched, they take the list's place.
    primaryMuscleButton =
        roleButton("PMbutton", "primary muscle", &ExerciseAddViewController::setPrimaryMuscle);
    secondaryMuscleButton =
        roleButton("SMbutton", "secondary muscle", &ExerciseAddViewController::setSecondaryMuscle);
}

void ExerciseAddViewController::buildMuscleButtons() {
    auto weak = std::weak_ptr(std::static_pointer_cast<ExerciseAddViewController>(shared_from_this()));
    // The count comes from page 0's title array, so there are exactly three buttons, one per title
    // slot.
    for (std::size_t index = 0; index < kMusclePages[0].muscles.size(); ++index) {
        auto button = platform::Button::create(platform::ButtonType::Custom);
        button->setTitleColor(KVStyle::orangeColor(), platform::ControlStateNormal);
        button->setBackgroundColor(KVStyle::backgroundColor());
        button->setContentHorizontalAlignment(platform::ContentHorizontalAlignment::Left);
        IOS7BorderedRevertColorButton::apply(*button);
        // The button is captured weakly to avoid a cycle through its own action. It is passed back
        // so `muscleNameTouched` can read its title.
        button->addAction(platform::ControlEvent::TouchUpInside, [weak, button = std::weak_ptr(button)] {
            auto self = weak.lock();
            if (auto sender = button.lock(); self && sender) {
                self->muscleNameTouched(sender);
            }
        });
        muscleButtons.push_back(button);
        view()->addSubview(button);
    }
    muscleNameLabel = platform::Label::create();
    muscleNameLabel->setTextColor(KVStyle::orangeColor());
    muscleNameLabel->setTextAlignment(platform::TextAlignment::Center);
    view()->addSubview(muscleNameLabel);
}

// The cover flow and the pager show the same ten pages and move in step; phones show only the
// cover flow.
void ExerciseAddViewController::buildBodyPages() {
    auto weak = std::weak_ptr(std::static_pointer_cast<ExerciseAddViewController>(shared_from_this()));
    coverFlowView = platform::CoverFlowView::create();
    coverFlowView->setBackgroundColor(platform::Color::clear());
    coverFlowView->setCoverSpacing(120);
    if (isTablet()) {
        coverFlowView->setCoverSize(platform::Size{400, 200});
        coverFlowView->setCornerRadius(4);
        coverFlowView->setAutoresizingMask(platform::AutoresizingFlexibleWidth |
                                           platform::AutoresizingFlexibleHeight);
    }
    // The cover flow's data source and delegate, like the pager's below, hold this screen only
    // weakly.
    coverFlowView->setDataSource(weak);
    coverFlowView->setDelegate(weak);
    view()->addSubview(coverFlowView);
    pagingImageView = platform::PagingImageView::create();
    pagingImageView->setShowsImageCounter(false);
    pagingImageView->setBounces(true);
    pagingImageView->setBackgroundColor(platform::Color::clear());
    pagingImageView->setDataSource(weak);
    pagingImageView->setDelegate(weak);
    // Phones never show the pager; it is still built and kept in step with the cover flow.
    pagingImageView->setHidden(!isTablet());
    view()->addSubview(pagingImageView);
}

void ExerciseAddViewController::viewWillLayoutSubviews() {
    if (isTablet()) {
        layoutTablet(view()->bounds());
    } else {
        layoutPhone(view()->bounds());
    }
}

void ExerciseAddViewController::layoutPhone(platform::Rect bounds) {
    // 20-point margins on both sides. For example, a 375-wide view gives 335-wide fields.
    const double width = bounds.width() - 40;
    const double factor = CQScale::factor();
    // Button sizes scale with `CQScale::factor()`. A factor of 1 gives 260 by 34.
    const platform::Size buttonSize{260 * factor, 34 * factor};
    exerciseNameTextField->setFrame(platform::Rect{{20, 10}, {width, 34}});
    musclegroupTextField->setFrame(platform::Rect{{20, 52}, {width, 34}});
    segmentedControl->setFrame(platform::Rect{{20, 94}, {width, 29}});
    exerciseImageView->setFrame(platform::Rect{{20, 131}, {width, 285}});
    // The picture and the description share one origin, since only one of them is opaque per
    // segment.
    descriptionTextView->setFrame(platform::Rect{{20, 131}, {width, 260}});
    coverFlowView->setFrame(platform::Rect{{0, 126}, {bounds.width(), 100}});
    coverFlowView->setCoverSize(platform::Size{100, 100});
    pagingImageView->setFrame(platform::Rect{{0, 126}, {bounds.width(), 100}});
    muscleNameLabel->setFrame(platform::Rect{{30, 228}, buttonSize});
    for (std::size_t index = 0; index < muscleButtons.size(); ++index) {
        // Button i sits at 267 + 43·i, giving y 267, 310 and 353.
        muscleButtons[index]->setFrame(platform::Rect{{30, 267 + 43 * double(index)}, buttonSize});
    }
    primaryMuscleButton->setFrame(platform::Rect{{30, 267}, buttonSize});
    secondaryMuscleButton->setFrame(platform::Rect{{30, 310}, buttonSize});
}

void ExerciseAddViewController::layoutTablet(platform::Rect bounds) {
    // Tablet frames are fixed points, except the description's width.
    const platform::Size buttonSize{280, 34};
    exerciseNameTextField->setFrame(platform::Rect{{15, 15}, {320, 34}});
    musclegroupTextField->setFrame(platform::Rect{{15, 57}, {320, 34}});
    segmentedControl->setFrame(platform::Rect{{15, 99}, {320, 29}});
    exerciseImageView->setFrame(platform::Rect{{15, 136}, {320, 285}});
    // The description takes the width right of the 350-point column but never less than 320. A
    // 1024-wide view gives 659; a 600-wide view gives 320.
    descriptionTextView->setFrame(platform::Rect{{350, 136}, {std::max(bounds.width() - 365, 320.0), 285}});
    coverFlowView->setFrame(platform::Rect{{15, 438}, {320, 320}});
    pagingImageView->setFrame(platform::Rect{{350, 438}, {320, 200}});
    muscleNameLabel->setFrame(platform::Rect{{35, 440}, buttonSize});
    for (std::size_t index = 0; index < muscleButtons.size(); ++index) {
        // Button i sits at 475 + 45·i, giving y 475, 520 and 565.
        muscleButtons[index]->setFrame(platform::Rect{{35, 475 + 45 * double(index)}, buttonSize});
    }
    primaryMuscleButton->setFrame(platform::Rect{{35, 475}, buttonSize});
    secondaryMuscleButton->setFrame(platform::Rect{{35, 520}, buttonSize});
}

// Uniqueness.

bool ExerciseAddViewController::getAllExerciseNamesFromTableExercise() {
    // On a failed read the stored list is left as it was and false is returned. `performSave` then
    // refuses to save.
    auto names = SQLiteStatement::checkedRows(db.handle(), "SELECT NAME FROM EXERCISE",
                                              [](const SQLiteStatement& row) { return row.textOrEmpty(0); });
    if (names.failed()) {
        return false;
    }
    allExerciseNames = *std::move(names);
    if (!exerciseDetails.empty()) {
        // The opened exercise's own name is removed, every copy of it, so keeping the name is not
        // seen as taken.
        std::erase(allExerciseNames, exerciseDetails[kName]);
    }
    return true;
}

void ExerciseAddViewController::readRowOpened() {
    if (!exerciseDetails.empty()) {
        // The opened row's id is read once, while the screen loads. The `sameRow` check at save
        // compares against it.
        rowOpened = KVExerciseCheck::readRowid(db.handle(), exerciseDetails);
    }
}

void ExerciseAddViewController::checkIfExerciseExists() {
    const auto& name = exerciseNameTextField->text();
    // Approval needs an exact, whole-string match to be absent from `allExerciseNames`.
    isApproved = std::find(allExerciseNames.begin(), allExerciseNames.end(), name) == allExerciseNames.end();
}

void ExerciseAddViewController::textFieldReturn() {
    exerciseNameTextField->resignFirstResponder();
    descriptionTextView->resignFirstResponder();
}

void ExerciseAddViewController::backgroundTouched() {
    textFieldReturn();
}

// Saving.

void ExerciseAddViewController::showStatus(const std::string& key, const std::string& text) {
    KVStatusMessage::show(key, text);
}

void ExerciseAddViewController::saveExercise() {
    // Both fields are validated before any overlay or database work; a blank field only shows a
    // status message.
    if (exerciseNameTextField->text().empty()) {
        showStatus("ExerciseEmpty", "Please enter execise name");
        return;
    }
    if (musclegroupTextField->text().empty()) {
        showStatus("MusclegroupEmpty", "Please select muscle group");
        return;
    }
    auto navigation = navigationController();
    // The overlay is held weakly: if it is already gone, there is nothing to hide.
    std::weak_ptr<platform::ProgressOverlay> overlay =
        platform::ProgressOverlay::showAddedTo(navigation ? navigation->view() : view(), true);
    auto weak = std::weak_ptr(std::static_pointer_cast<ExerciseAddViewController>(shared_from_this()));
    // The save itself runs on the main queue, queued from a background queue. It starts after the
    // main-queue turn that added the overlay, and the overlay is hidden whether or not the screen
    // still exists.
    platform::DispatchQueue::global(platform::QueuePriority::Background, [weak, overlay] {
        platform::DispatchQueue::main([weak, overlay] {
            if (auto self = weak.lock()) {
                self->performSave();
            }
            if (auto shown = overlay.lock()) {
                shown->hide(true);
            }
        });
    });
}

// The name is checked against the database as it is now: the watch may have added an exercise of
// that name since the screen loaded. Without the stored names nothing is saved.
void ExerciseAddViewController::performSave() {
    // The database was closed after loading, so each save opens it again and closes it at the end
    // of this method.
    openDB();
    if (!getAllExerciseNamesFromTableExercise()) {
        closeDB();
        showSaveFailure();
        return;
    }
    // Approval is recomputed from the names just read, not from those read at load.
    checkIfExerciseExists();
    if (exerciseNameEmpty) {
        saveNewExercise();
    } else {
        saveEditedExercise();
    }
    // Neither save path closes the database on its early returns, so closing here covers every one
    // of them.
    closeDB();
}

void ExerciseAddViewController::saveNewExercise() {
    // A taken name stops the insert before any picture encoding or write.
    if (!isApproved) {
        showStatus(kNameTakenKey, kNameTakenText);
        return;
    }
    // Without a cropped picture, the new row stores the no-picture texts.
    const auto picture = pictureTexts(croppedImageToSave);
    imageName = picture.image;
    if (!insertRecordIntoTableExerciseWithExerciseName(
            exerciseNameTextField->text(), muscleGroup, musclesTosave[0], musclesTosave[1], picture.icon,
            imageName, kVideo, descriptionTextView->text(), kSkillLevel)) {
        return;
    }
    platform::Analytics::logEvent("Selected View: Exercise Edit -> New Exercise Added");
    finishSave("ExerciseSaved", "Exercise saved");
}

void ExerciseAddViewController::saveEditedExercise() {
    if (!isApproved) {
        showStatus(kNameTakenKey, kNameTakenText);
        return;
    }
    // An edit keeps the stored picture texts unless a new crop was made.
    PictureTexts picture{exerciseDetails[kImage], exerciseDetails[kIcon]};
    if (croppedImageToSave) {
        picture = pictureTexts(croppedImageToSave);
    }
    const auto outcome = updateTableExerciseWithExerciseName(
        exerciseNameTextField->text(), muscleGroup, musclesTosave[0], musclesTosave[1], picture.icon,
        picture.image, kVideo, descriptionTextView->text(), kSkillLevel, exerciseDetails[kID]);
    // On any outcome but `Changed`, `WatchedWrite` has already told the person why. The editor
    // stays open with what was entered.
    if (outcome != SQLiteConnection::RowWrite::Changed) {
        return;
    }
    // The crop is cleared only after a successful update, so a failed save keeps it for the next
    // try.
    croppedImageToSave.reset();
    imageName = picture.image;
    platform::Analytics::logEvent("Selected View: Exercise Edit -> Exercise Updated");
    if (auto delegate = KVApplicationState::shared()) {
        // The shared app state receives the exercise's new name.
        delegate->exerciseNameForDB = exerciseNameTextField->text();
    }
    // The screen itself is the notification's object.
    platform::NotificationCenter::defaultCenter().post(
        kExerciseUpdatedNotification,
        std::static_pointer_cast<ExerciseAddViewController>(shared_from_this()));
    finishSave("ExerciseUpdated", "Exercise details updated");
}

// The database refused the statements: nothing was stored or sent, and the editor stays open.
void ExerciseAddViewController::showSaveFailure() {
    WriteFailure::tell(kSaveFailedKey, kSaveFailedText);
}

// The status message is shown before the pop; without a navigation controller the screen stays.
void ExerciseAddViewController::finishSave(const std::string& statusKey, const std::string& statusText) {
    showStatus(statusKey, statusText);
    if (auto navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

// The name must still be free when the row is written: the watch may have added an exercise of
// that name since the names were read.
WatchedCheck ExerciseAddViewController::nameFree(const std::string& exerciseName) {
    // A taken name is refused with the name-taken words, not the default changed-meanwhile
    // message.
    return {KVExerciseCheck::nameFree(exerciseName), kNameTakenKey, kNameTakenText};
}

WatchedStatement ExerciseAddViewController::exerciseStatement(const std::string& query,
                                                              const std::string& fileQuery,
                                                              const std::string& icon,
                                                              const std::string& image,
                                                              const std::string& exerciseName) {
    // The exercise statement must change a row, and it carries no notification name. It reaches
    // the watch through `exportToWatch`, which `WatchedWrite` calls inside the save, during this
    // method's caller's turn. The name goes to the watch normalized by `KVStyle::normalizeString`.
    return {query, std::nullopt, true, [this, query, fileQuery, icon, image, exerciseName] {
                exportToWatch(query, fileQuery, icon, image, KVStyle::normalizeString(exerciseName),
                              std::nullopt);
            }};
}

bool ExerciseAddViewController::insertRecordIntoTableExerciseWithExerciseName(
    const std::string& exerciseName, const std::string& musclegroup, const std::string& primaryMuscle,
    const std::string& secondaryMuscle, const std::string& icon, const std::string& image,
    const std::string& video, const std::string& description, const std::string& skillLevel) {
    const auto insert =
        KVExerciseSave::insert({exerciseName, musclegroup, primaryMuscle, secondaryMuscle, icon, image, video,
                                description, skillLevel, KVExercisePicture::kCustomExerciseID});
    // The insert runs only if the name is still free. A refused check or write shows the screen's
    // save-failed words, or the name-taken ones.
    if (!WatchedWrite::run(
            db, {exerciseStatement(insert.statement, insert.withoutPicture, icon, image, exerciseName)},
            {nameFree(exerciseName)}, {kSaveFailedKey, kSaveFailedText})) {
        return false;
    }
    // The image-changed notification is posted only after a successful insert.
    platform::NotificationCenter::defaultCenter().post(kExerciseImageDidChangeNotification);
    return true;
}

// The update acts on the row the editor opened, as it was read: another exercise may hold its old
// name by now (it was renamed, and another took its name).
SQLiteConnection::RowWrite ExerciseAddViewController::updateTableExerciseWithExerciseName(
    const std::string& exerciseName, const std::string& musclegroup, const std::string& primaryMuscle,
    const std::string& secondaryMuscle, const std::string& icon, const std::string& image,
    const std::string& video, const std::string& description, const std::string& skillLevel,
    const std::string& exerciseID) {
    // The exercise is matched under the name it was opened with, so a rename updates the opened
    // row.
    const std::string oldName = exerciseDetails.empty() ? "" : exerciseDetails[kName];
    const auto update = KVExerciseSave::update({exerciseName, musclegroup, primaryMuscle, secondaryMuscle,
                                                icon, image, video, description, skillLevel, exerciseID},
                                               oldName);
    // The opened row must still be as it was read. The name is checked only when it changes.
    std::vector<WatchedCheck> checks = {{KVExerciseCheck::sameRow(exerciseDetails, rowOpened)}};
    if (exerciseName != oldName) {
        checks.push_back(nameFree(exerciseName));
    }
    // Three statements in one write: the exercise row, which must change a row and is sent by
    // `exportToWatch`; then the log and workout statements, which need not change a row. The log
    // goes to the watch with no notification name and the workout one under
    // `kWorkoutExercisesChanges`.
    const auto outcome = WatchedWrite::attempt(
        db,
        {exerciseStatement(update.exercise, update.exerciseWithoutPicture, icon, image, exerciseName),
         {update.log, std::nullopt},
         {update.workout, std::string(kWorkoutExercisesChanges)}},
        checks, {kSaveFailedKey, kSaveFailedText});
    if (outcome == SQLiteConnection::RowWrite::Changed) {
        platform::NotificationCenter::defaultCenter().post(kExerciseImageDidChangeNotification);
    }
    return outcome;
}

// A large picture travels as a file with the statement in its metadata; everything else as the
// statement itself.
void ExerciseAddViewController::exportToWatch(const std::string& query, const std::string& fileQuery,
                                              const std::string& icon, const std::string& image,
                                              const std::string& exerciseCode,
                                              const std::optional<std::string>& notificationName) {
    // The picture travels as a file only when both texts exist, the icon is under the limit and
    // the image is over it. An image exactly at the limit, or an oversized icon, goes as the
    // statement text.
    const bool asFile = !icon.empty() && !image.empty() && icon.size() < kWatchStatementLimit &&
                        image.size() > kWatchStatementLimit;
    // If the image text does not decode from base64, the full statement is sent as text instead.
    const auto bytes = asFile ? platform::Base64::decode(image) : std::nullopt;
    if (bytes) {
        sendExerciseImageData(*bytes, exerciseCode, fileQuery);
    } else {
        KVConnectivityService::defaultService().needExportQuery(query, notificationName);
    }
}

void ExerciseAddViewController::sendExerciseImageData(const platform::Data& imageData,
                                                      const std::string& exerciseCode,
                                                      const std::string& exerciseQuery) {
    // Without the shared app-group container, nothing is sent, neither file nor statement.
    const auto container =
        platform::FileLocations::containerForAppGroup(KVConstants::sharedInstance().appGroupID());
    if (!container) {
        return;
    }
    std::error_code error;
    fs::create_directories(*container, error);
    // A random name per send keeps files from separate saves apart in the shared container.
    const fs::path file = *container / (platform::UUID::randomString() + ".png");
    if (!platform::FileContents::write(
            file, std::string_view(reinterpret_cast<const char*>(imageData.data()), imageData.size()))) {
        // A file that could not be written is removed and nothing is sent.
        fs::remove(file, error);
        return;
    }
    KVConnectivityService::defaultService().sendFile(
        file,
        platform::Dictionary{{KVConnectivityService::kMessageKey, KVConnectivityService::kExerciseImage},
                             {KVConnectivityService::kExerciseName, exerciseCode},
                             {KVConnectivityService::kExerciseQuery, exerciseQuery}});
    // The temporary file is removed as soon as `sendFile` returns.
    fs::remove(file, error);
}

// Muscle group.

void ExerciseAddViewController::musclegroupEditingDidBegin() {
    platform::Analytics::logEvent("Selected View: Exercise Edit -> Musclegroup Textfield selected");
    // The field gives up focus at once, so no keyboard shows; the picker stands in for it.
    musclegroupTextField->resignFirstResponder();
    descriptionTextView->resignFirstResponder();
    // A picker already on screen is left as it is.
    if (pickerContainerView) {
        return;
    }
    // Tablets show the picker in a popover of fixed size; phones lay the panel over the tab bar
    // controller's view, or over this view without one.
    if (isTablet()) {
        auto content = std::make_shared<platform::ViewController>();
        content->view()->setFrame(platform::Rect{{0, 0}, kPickerPopoverSize});
        buildPickerPanel(content->view());
        presentPickerPopover(content);
    } else {
        auto tabs = tabBarController();
        buildPickerPanel(tabs ? tabs->view() : view());
    }
    pickerContainerView->showPickerContainerView();
    // Remembered so Cancel can restore it.
    muscleGroupBeforePicker = muscleGroup;
    // The current group's row is selected and applied at once, so the field shows a group even if
    // Done is pressed without moving. An empty field lands on row 0, "Abdominals".
    const long row = rowOfMusclegroup(muscleGroup);
    pickerContainerView->pickerView->selectRow(row, 0);
    didSelectRow(*pickerContainerView->pickerView, row, 0);
}

// The row of the group the field holds; the first row when it holds none.
long ExerciseAddViewController::rowOfMusclegroup(const std::string& group) const {
    auto found = std::find(musclegroupArray.begin(), musclegroupArray.end(), group);
    // For example, "Back" gives row 2, and an unknown group gives 0.
    return found == musclegroupArray.end() ? 0 : long(found - musclegroupArray.begin());
}

void ExerciseAddViewController::buildPickerPanel(const std::shared_ptr<platform::View>& host) {
    auto weak = std::weak_ptr(std::static_pointer_cast<ExerciseAddViewController>(shared_from_this()));
    pickerContainerView = PKHPickerContainerView::initWithinView(host, false);
    host->addSubview(pickerContainerView);
    pickerContainerView->pickerView->setDataSource(weak);
    pickerContainerView->pickerView->setDelegate(weak);
    pickerContainerView->setBackgroundColor(platform::Color::white(1));
    pickerContainerView->cancelButton =
        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Cancel, [weak] {
            if (auto self = weak.lock()) {
                self->cancelButtonPressed();
            }
        });
    pickerContainerView->doneButton =
        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, [weak] {
            if (auto self = weak.lock()) {
                self->doneButtonPressed();
            }
        });
    pickerContainerView->setToolbarItems({pickerContainerView->cancelButton,
                                          platform::BarButtonItem::flexibleSpace(),
                                          pickerContainerView->doneButton});
}

// Under the muscle-group field, in the detail side of the split view.
void ExerciseAddViewController::presentPickerPopover(
    const std::shared_ptr<platform::ViewController>& content) {
    content->setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
    content->setPreferredContentSize(kPickerPopoverSize);
    auto popover = content->popoverPresentationController();
    popover->setDelegate(std::static_pointer_cast<ExerciseAddViewController>(shared_from_this()));
    auto split = splitViewController();
    // The popover hangs from the detail side of the split view when the split has at least two
    // controllers, otherwise from this view.
    popover->setSourceView(split && split->viewControllers().size() > 1 ? split->viewControllers()[1]->view()
                                                                        : view());
    const platform::Rect field = musclegroupTextField->frame();
    // The source rect is the field's frame moved down by two field heights. The tablet field at y
    // 57, 34 high, gives y 125.
    popover->setSourceRect(platform::Rect{{field.minX(), field.minY() + 2 * field.height()}, field.size});
    popover->setPermittedArrowDirections(platform::PopoverArrowDirectionUp);
    popover->setBackgroundStyle(platform::PopoverBackgroundStyle::Arrows);
    // Kept so Done can dismiss the popover later.
    popoverController = content;
    presentViewController(content, true);
}

// Every component reports the eight groups.
long ExerciseAddViewController::numberOfRowsInComponent(platform::PickerView&, long) {
    return long(musclegroupArray.size());
}

std::shared_ptr<platform::View> ExerciseAddViewController::viewForRow(platform::PickerView&, long row, long,
                                                                      std::shared_ptr<platform::View>) {
    auto label = platform::Label::create(platform::Rect{{0, 0}, {300, 44}});
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setTextColor(KVStyle::pickerViewTextColor());
    label->setFont(KVStyle::regularFontWithSize(kPickerFontSize, true));
    label->setBackgroundColor(platform::Color::clear());
    // A row outside the list gets a blank label.
    if (row >= 0 && std::size_t(row) < musclegroupArray.size()) {
        const auto& key = musclegroupArray[std::size_t(row)];
        label->setText(platform::LocalizedUI(key, key));
    }
    return label;
}

void ExerciseAddViewController::didSelectRow(platform::PickerView&, long row, long) {
    // Rows outside the list change nothing.
    if (row < 0 || std::size_t(row) >= musclegroupArray.size()) {
        return;
    }
    muscleGroup = musclegroupArray[std::size_t(row)];
    musclegroupTextField->setText(platform::LocalizedUI(muscleGroup, muscleGroup));
}

void ExerciseAddViewController::doneButtonPressed() {
    musclegroupTextField->resignFirstResponder();
    // Tablets dismiss the popover; phones hide the panel. Either way the panel is dropped, so the
    // next edit builds a new one.
    if (isTablet() && popoverController) {
        popoverController->dismissViewController(true);
        popoverController.reset();
    } else if (pickerContainerView) {
        pickerContainerView->hidePickerContainerView();
    }
    pickerContainerView.reset();
}

void ExerciseAddViewController::cancelButtonPressed() {
    // Cancel always leaves a group in the field: the one held before the picker opened, or
    // "Abdominals" when there was none.
    muscleGroup = muscleGroupBeforePicker.empty() ? kFirstMusclegroup : muscleGroupBeforePicker;
    musclegroupTextField->setText(platform::LocalizedUI(muscleGroup, muscleGroup));
    doneButtonPressed();
}

// Muscles.

long ExerciseAddViewController::numberOfCoversInCoverFlowView(platform::CoverFlowView&) {
    // Ten covers, one per body page.
    return long(kMusclePages.size());
}

std::shared_ptr<platform::View> ExerciseAddViewController::coverFlowViewCoverAtIndex(
    platform::CoverFlowView& coverFlow, long index, std::shared_ptr<platform::View> reusableView) {
    auto cover = std::dynamic_pointer_cast<MuscleCoverView>(reusableView);
    if (!cover) {
        cover = MuscleCoverView::create(coverFlow.bounds());
    }
    // The index is taken modulo ten, so any index names a page. For example, 12 gives page 2, the
    // front of the arms.
    cover->setImage(platform::Image::named(kMusclePages[std::size_t(index) % kMusclePages.size()].picture));
    return cover;
}

std::vector<platform::Image> ExerciseAddViewController::arrayWithImages(platform::PagingImageView&) {
    std::vector<platform::Image> images;
    for (const auto& page : kMusclePages) {
        // A missing image is replaced by a 1-by-1 clear image, so the pager keeps ten pages in
        // step with the cover flow.
        images.push_back(
            platform::Image::named(page.picture)
                .value_or(platform::Image::filled(platform::Color::clear(), platform::Size{1, 1})));
    }
    return images;
}

void ExerciseAddViewController::coverFlowViewCoverAtIndexWasBroughtToFront(platform::CoverFlowView&,
                                                                           long index) {
    // Bringing a cover to the front scrolls the pager to the same page; scrolling the pager sets
    // the cover flow's index in turn.
    pagingImageView->scrollToPage(index, true);
    showMusclePage(index);
}

void ExerciseAddViewController::pagingImageViewDidScrollToIndex(platform::PagingImageView&, long index) {
    coverFlowView->setCurrentIndex(index);
    showMusclePage(index);
}

void ExerciseAddViewController::showMusclePage(long page) {
    platform::Analytics::logEvent("Selected View: Exercise Edit -> Coverflow selected");
    // Page 0 (the whole body) hides the muscle list; any other page shows its titled buttons. The
    // role choice closes either way.
    setMuscleButtonsHidden(page == 0, page);
    setChoiceHidden(true);
}

void ExerciseAddViewController::coverFlowViewCoverAtIndexWasDoubleTapped(platform::CoverFlowView& coverFlow,
                                                                         long index) {
    // A double tap acts only while the role choice is showing. It flips the cover and returns to
    // that page's muscle list.
    if (primaryMuscleButton->isHidden() || secondaryMuscleButton->isHidden()) {
        return;
    }
    coverFlow.flipCover(index, kCoverFlipDuration);
    showMuscleList(index);
}

void ExerciseAddViewController::pagingImageViewDidSelectImageAtIndex(platform::PagingImageView&, long index) {
    // As with the double tap, selecting a pager image only returns from the role choice to the
    // muscle list.
    if (primaryMuscleButton->isHidden() || secondaryMuscleButton->isHidden()) {
        return;
    }
    showMuscleList(index);
}

void ExerciseAddViewController::showMuscleList(long page) {
    setMuscleButtonsHidden(false, page);
    setChoiceHidden(true);
}

void ExerciseAddViewController::setMuscleButtonsHidden(bool hidden, long page) {
    for (std::size_t index = 0; index < muscleButtons.size(); ++index) {
        const std::string title = muscleTitle(page, index);
        muscleButtons[index]->setTitle(title, platform::ControlStateNormal);
        // A button is hidden when asked, or when its title on that page is empty.
        muscleButtons[index]->setHidden(hidden || title.empty());
    }
}

void ExerciseAddViewController::setChoiceHidden(bool hidden) {
    primaryMuscleButton->setHidden(hidden);
    secondaryMuscleButton->setHidden(hidden);
    muscleNameLabel->setHidden(hidden);
}

void ExerciseAddViewController::muscleNameTouched(const std::shared_ptr<platform::Button>& sender) {
    platform::Analytics::logEvent("Selected View: Exercise Edit -> Coverflow -> Muscle slected");
    // The muscle comes from the touched button's title. The list hides and the role choice shows
    // in its place.
    const std::string title = sender->titleForState(platform::ControlStateNormal).value_or("");
    for (auto& button : muscleButtons) {
        button->setHidden(true);
    }
    setChoiceHidden(false);
    // The four-character prefix is dropped: " 1. Deltoid" gives "Deltoid". A title no longer than
    // the prefix leaves the label blank.
    muscleNameLabel->setText(title.size() > kMuscleTitlePrefix ? title.substr(kMuscleTitlePrefix) : "");
}

void ExerciseAddViewController::setPrimaryMuscle() {
    platform::Analytics::logEvent("Selected View: Exercise Edit -> Coverflow -> Set Primary Muscle");
    // The role buttons store whatever the label shows.
    musclesTosave[0] = muscleNameLabel->text();
    showStatus("PMset", "You've just set the primary muscle");
}

void ExerciseAddViewController::setSecondaryMuscle() {
    platform::Analytics::logEvent("Selected View: Exercise Edit -> Coverflow -> Set Secondary Muscle");
    musclesTosave[1] = muscleNameLabel->text();
    showStatus("SMset", "You've just set the secondary muscle");
}

// Segments.

void ExerciseAddViewController::segmentChanged() {
    // The segment switch animates the alpha changes over `kSegmentDuration`.
    platform::View::animate(kSegmentDuration,
                            [this] { showSegment(segmentedControl->selectedSegmentIndex()); });
}

void ExerciseAddViewController::showSegment(long segment) {
    const auto setMuscleAlpha = [this](double alpha) {
        coverFlowView->setAlpha(alpha);
        pagingImageView->setAlpha(alpha);
        for (auto& button : muscleButtons) {
            button->setAlpha(alpha);
        }
        muscleNameLabel->setAlpha(alpha);
        primaryMuscleButton->setAlpha(alpha);
        secondaryMuscleButton->setAlpha(alpha);
    };
    // Segment 0 is the picture, 1 the muscles, 2 the description. Any other index changes nothing.
    switch (segment) {
        case 0:
            textFieldReturn();
            exerciseImageView->setAlpha(1);
            setMuscleAlpha(0);
            descriptionTextView->setAlpha(0);
            break;
        case 1:
            textFieldReturn();
            exerciseImageView->setAlpha(0);
            descriptionTextView->setAlpha(0);
            setMuscleAlpha(1);
            // On returning to the muscles, the list for the cover flow's page shows again unless
            // the body overview is in front.
            if (coverFlowView->currentIndex() >= 1 || pagingImageView->currentPage() != 0) {
                showMuscleList(coverFlowView->currentIndex());
            }
            break;
        case 2:
            // Only the name field gives up the keyboard here, so the description can keep it.
            exerciseNameTextField->resignFirstResponder();
            descriptionTextView->setAlpha(1);
            exerciseImageView->setAlpha(0);
            setMuscleAlpha(0);
            break;
        default:
            break;
    }
}

// Picture.

void ExerciseAddViewController::selectImage() {
    // Built-in exercises keep their picture; a tap on it does nothing.
    if (!isCustomExercise()) {
        return;
    }
    auto weak = std::weak_ptr(std::static_pointer_cast<ExerciseAddViewController>(shared_from_this()));
    auto sheet = platform::AlertController::create(std::nullopt, std::nullopt,
                                                   platform::AlertControllerStyle::ActionSheet);
    sheet->addAction(platform::AlertAction::create(platform::LocalizedUI("Cancel", "Cancel"),
                                                   platform::AlertActionStyle::Cancel));
    sheet->addAction(platform::AlertAction::create(platform::LocalizedUI("TakePhoto", "Take Photo"),
                                                   platform::AlertActionStyle::Default, [weak](auto&) {
                                                       if (auto self = weak.lock()) {
                                                           self->showCameraImagePicker();
                                                       }
                                                   }));
    sheet->addAction(platform::AlertAction::create(platform::LocalizedUI("ChoosePhoto", "Choose Photo"),
                                                   platform::AlertActionStyle::Default, [weak](auto&) {
                                                       if (auto self = weak.lock()) {
                                                           self->showGalleryImagePicker();
                                                       }
                                                   }));
    if (isTablet()) {
        const double width = view()->bounds().width();
        sheet->setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
        auto popover = sheet->popoverPresentationController();
        if (auto tabs = tabBarController()) {
            popover->setSourceView(tabs->view());
        }
        // The action sheet is centred on a 320-by-700 rect. A 1024-wide view gives x 512 and y
        // (1024 − 700) / 2 = 162.
        popover->setSourceRect(platform::Rect{{width / 2, (width - 700) / 2}, {320, 700}});
        popover->setPermittedArrowDirections(platform::PopoverArrowDirectionNone);
    }
    presentViewController(sheet, true);
}

void ExerciseAddViewController::showCameraImagePicker() {
    auto picker = std::make_shared<platform::ImagePickerController>();
    picker->setSourceType(platform::ImagePickerSourceType::Camera);
    picker->setDelegate(std::static_pointer_cast<ExerciseAddViewController>(shared_from_this()));
    // The camera is presented by this screen directly; the library and the cropper go through
    // `presentPicture`.
    presentViewController(picker, true);
}

void ExerciseAddViewController::showGalleryImagePicker() {
    auto picker = std::make_shared<platform::ImagePickerController>();
    picker->setSourceType(platform::ImagePickerSourceType::PhotoLibrary);
    picker->setDelegate(std::static_pointer_cast<ExerciseAddViewController>(shared_from_this()));
    presentPicture(picker);
}

// Phones show the picture screens full screen over the navigation stack; tablets in a popover
// that does not close on a tap outside it.
void ExerciseAddViewController::presentPicture(const std::shared_ptr<platform::ViewController>& controller) {
    if (isTablet()) {
        const platform::Size screen = platform::Device::current().screenSize;
        controller->setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
        controller->setPreferredContentSize(platform::Size{320, screen.height});
        auto popover = controller->popoverPresentationController();
        popover->setDelegate(std::static_pointer_cast<ExerciseAddViewController>(shared_from_this()));
        if (auto tabs = tabBarController()) {
            popover->setSourceView(tabs->view());
        }
        // A full-height, 320-wide rect in the screen's middle. A 1024-wide screen gives x 352.
        popover->setSourceRect(platform::Rect{{screen.width / 2 - 160, 0}, {320, screen.height}});
        popover->setPermittedArrowDirections(platform::PopoverArrowDirectionNone);
        popover->setBackgroundStyle(platform::PopoverBackgroundStyle::Framed);
    }
    auto navigation = navigationController();
    // Presented from the navigation controller when there is one, so it covers the navigation
    // stack.
    if (navigation) {
        navigation->presentViewController(controller, true);
    } else {
        presentViewController(controller, true);
    }
}

void ExerciseAddViewController::imagePickerControllerDidFinishPickingImage(
    platform::ImagePickerController&, std::optional<platform::Image> image) {
    auto weak = std::weak_ptr(std::static_pointer_cast<ExerciseAddViewController>(shared_from_this()));
    // The cropper opens only once the picker has been dismissed. A finish without an image only
    // closes the picker.
    closePicturePresentation([weak, image] {
        auto self = weak.lock();
        if (self && image) {
            self->showCropper(*image);
        }
    });
}

void ExerciseAddViewController::imagePickerControllerDidCancel(platform::ImagePickerController&) {
    closePicturePresentation();
}

void ExerciseAddViewController::showCropper(const platform::Image& image) {
    auto cropper = std::make_shared<platform::SquareCropperViewController>(image);
    cropper->setBlurredBackground(true);
    cropper->setBackgroundColor(KVStyle::backgroundColor());
    cropper->setDelegate(std::static_pointer_cast<ExerciseAddViewController>(shared_from_this()));
    // The cropper is wrapped in a navigation controller before it is presented.
    auto navigation = platform::NavigationController::create(cropper);
    if (isTablet()) {
        navigation->setPreferredContentSize(platform::Device::current().screenSize);
    }
    presentPicture(navigation);
}

void ExerciseAddViewController::squareCropperDidFinishCropping(platform::SquareCropperViewController&,
                                                               const platform::Image& croppedImage) {
    // The crop is kept for the next save and shown at once, though nothing is stored until Save
    // succeeds.
    croppedImageToSave = croppedImage;
    exerciseImageView->setImage(croppedImage);
    // The same crop, as a quality-0.5 JPEG, replaces any earlier temporary image file in the
    // documents folder.
    const auto jpeg = croppedImage.jpegData(kJpegQuality);
    const fs::path file = temporaryImagePath();
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    platform::FileContents::replace(
        file, std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()));
    closePicturePresentation();
}

void ExerciseAddViewController::squareCropperDidCancel(platform::SquareCropperViewController&) {
    closePicturePresentation();
}

void ExerciseAddViewController::closePicturePresentation(std::function<void()> then) {
    // Every picture close drops the stored popover, before the dismissal and its follow-up run.
    popoverController.reset();
    dismissViewController(true, std::move(then));
}

fs::path ExerciseAddViewController::temporaryImagePath() const {
    return platform::FileLocations::documents() / kTemporaryImageFile;
}

void ExerciseAddViewController::removeTemporaryImage() const {
    std::error_code error;
    fs::remove(temporaryImagePath(), error);
}

// The temporary picture belongs to this visit: it goes when the screen leaves its navigation
// stack, not when a picker or the cropper covers it.
void ExerciseAddViewController::viewWillDisappear(bool) {
    // Without a parent, the screen has left its navigation stack. A covering picker or cropper
    // keeps the parent and the file.
    if (!parentViewController()) {
        removeTemporaryImage();
    }
}

void ExerciseAddViewController::styleDidChangeNotification() {
    // Does nothing until the view is loaded; after that, it recolours the views and resets both
    // keyboards' appearance.
    if (!isViewLoaded()) {
        return;
    }
    applyThemeColours();
    exerciseNameTextField->traits().keyboardAppearance =
        static_cast<platform::KeyboardAppearance>(KVStyle::keyboardAppearance());
    descriptionTextView->traits().keyboardAppearance =
        static_cast<platform::KeyboardAppearance>(KVStyle::keyboardAppearance());
}
