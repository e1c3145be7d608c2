/*
 * Shows a workout's totals as a shareable card inside a scroll view. The card has a header with
 * the application icon, its name, the workout name and the date, then up to two rows of value
 * tiles, then a row with front and back muscle figures. Totals arrive through setTotals or the
 * single setters before viewDidLoad. viewDidLoad builds the views with configureViews, writes the
 * value labels, picks the tile rows with tileRowsForValues and lays them out with layoutView,
 * which viewDidLayoutSubviews repeats. The six tiles live in three parallel vectors indexed by
 * Tile's value, and sharing renders the card to an image.
 */
#include "logging/KVWorkoutSummaryViewController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/KVConstants.h"
#include "core/KVDefaults.h"
#include "core/KVImageUtility.h"
#include "core/KVStyle.h"
#include "core/TrimmingZero.h"
#include "core/VXConvertUnitUtility.h"
#include "logging/KVWorkoutSummaryTotalValue.h"
#include "logging/WorkoutTimerButton.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/graphics/Device.h"
#include "platform/services/ActivityType.h"
#include "platform/services/ActivityViewController.h"
#include "platform/services/Analytics.h"
#include "platform/services/SocialComposer.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewRenderer.h"

namespace {

using Tile = KVWorkoutSummaryViewController::Tile;

// Gap between the header, each tile row and the figure row, and also the inset on both sides.
constexpr double kSpacing = 4;
// Figure row height of the small variant, and the lower bound for the large variant.
constexpr double kFigureRowHeight = 200;
constexpr double kLargeFigureRowHeight = 350;
// A workout name that setWorkoutName and viewDidLoad replace with the localized "Workout".
constexpr const char* kPlaceholderWorkoutName = "sommmmme workkkkkout";
constexpr std::size_t kTileCount = 6;

struct TileText {
    const char* key;
    const char* defaultText;
};
// Localization key and fallback text for each tile title, in the order of the tile indexes
// configureViews assigns.
constexpr TileText kTileTitles[kTileCount] = {
    {"EXERCISES", "Exercises"}, {"Sets", "Sets"}, {"RepsFull", "Repetitions"},
    {"Volume", "Volume"},       {"Time", "Time"}, {"Calories", "Calories"}};

platform::Font systemFont(double size) {
    return {"HelveticaNeue", size};
}

platform::Font boldSystemFont(double size) {
    return {"HelveticaNeue-Bold", size};
}

std::string wholeNumber(double value) {
    platform::NumberFormatter formatter;
    formatter.setMaximumFractionDigits(0);
    formatter.setUsesGroupingSeparator(false);
    formatter.setRoundingMode(platform::NumberFormatterRoundingMode::HalfEven);
    return formatter.stringFromNumber(value);
}

// Any device that is not a tablet counts as a phone here.
bool isPhone() {
    return !platform::Device::current().isTablet();
}

// The last of the primary icon's files named in the information dictionary.
std::optional<platform::Image> applicationIcon(const platform::Dictionary& info) {
    // Each level (CFBundleIcons, then CFBundlePrimaryIcon, then CFBundleIconFiles) must be present
    // and of the right kind, or there is no icon.
    const auto icons = info.find("CFBundleIcons");
    const auto* iconsDictionary = icons != info.end() ? icons->second.asDictionary() : nullptr;
    if (!iconsDictionary) {
        return std::nullopt;
    }
    const auto primary = iconsDictionary->find("CFBundlePrimaryIcon");
    const auto* primaryDictionary =
        primary != iconsDictionary->end() ? primary->second.asDictionary() : nullptr;
    if (!primaryDictionary) {
        return std::nullopt;
    }
    const auto files = primaryDictionary->find("CFBundleIconFiles");
    const auto* list = files != primaryDictionary->end() ? files->second.asList() : nullptr;
    if (!list || list->empty()) {
        return std::nullopt;
    }
    // Takes the last listed file name.
    return platform::Image::named(list->back().stringValue().value_or(""));
}

}  // namespace

KVWorkoutSummaryViewController::~KVWorkoutSummaryViewController() = default;

// MARK: Values

KVWorkoutSummaryViewController::TileRows KVWorkoutSummaryViewController::tileRowsForValues(const Values& v) {
    // Time is in whole seconds, so at least 1 is the same as positive.
    const bool r = v.reps > 0;
    const bool vol = v.volume > 0;
    const bool t = v.time >= 1;
    const bool c = v.calories > 0;
    // Tiles show only when there is at least one exercise and one set. Each case is then one
    // combination of positive reps, volume, time and calories. For example, positive reps, volume
    // and time with no calories gives Exercises, Sets, Reps above Volume, Time.
    if (v.exercises >= 1 && v.sets >= 1) {
        if (!r && !vol && !t && !c) {
            return {{Tile::Exercises, Tile::Sets}, {}};
        }
        if (!r && !vol && t && !c) {
            return {{Tile::Exercises, Tile::Sets, Tile::Time}, {}};
        }
        if (!r && !vol && t && c) {
            return {{Tile::Exercises, Tile::Sets}, {Tile::Time, Tile::Calories}};
        }
        if (r && !vol && t && !c) {
            return {{Tile::Exercises, Tile::Sets}, {Tile::Reps, Tile::Time}};
        }
        // Without time, volume joins the first row and sets move down to the second.
        if (r && vol && !t && !c) {
            return {{Tile::Exercises, Tile::Volume}, {Tile::Sets, Tile::Reps}};
        }
        if (r && !vol && t && c) {
            return {{Tile::Exercises, Tile::Sets, Tile::Reps}, {Tile::Time, Tile::Calories}};
        }
        if (r && vol && t && !c) {
            return {{Tile::Exercises, Tile::Sets, Tile::Reps}, {Tile::Volume, Tile::Time}};
        }
        if (r && vol && t && c) {
            return {{Tile::Exercises, Tile::Sets, Tile::Reps}, {Tile::Volume, Tile::Time, Tile::Calories}};
        }
    }
    // Any other combination adds no tile: only the figures show.
    return {};
}

std::string KVWorkoutSummaryViewController::formattedStringForTime(std::int64_t seconds) {
    // Formatted the same way as the workout timer's button.
    return WorkoutTimerButton::stringWithTimerValue(seconds);
}

std::optional<std::string> KVWorkoutSummaryViewController::prepareVolume(double volume) {
    // Zero or a negative value gives no text; tileRowsForValues never shows the Volume tile in
    // that case.
    if (volume <= 0) {
        return std::nullopt;
    }
    // Converts the stored value, passed as text with std::to_string's six decimals, to the user's
    // unit. It is then rounded to a whole number and followed by the unit's localized name; a
    // failed conversion reads as 0.
    const auto converted = VXConvertUnitUtility::convertWeightValueFromDatabase(std::to_string(volume));
    const std::string unit =
        KVDefaults::group().stringForKey(VXConvertUnitUtility::kUnitWeightKey).value_or("");
    const double number = VXConvertUnitUtility::convertStringToFloat(converted.value_or("0"));
    return wholeNumber(number) + " " + platform::LocalizedUI(unit, unit);
}

std::optional<std::string> KVWorkoutSummaryViewController::prepareCalories(double calories) {
    if (calories <= 0) {
        return std::nullopt;
    }
    const auto converted = VXConvertUnitUtility::convertCaloriesValueFromDatabase(std::to_string(calories));
    const std::string unit =
        KVDefaults::group().stringForKey(VXConvertUnitUtility::kUnitCaloriesKey).value_or("");
    // The converted text is shortened by TrimmingZero before the localized unit name is appended.
    return TrimmingZero::stringByTrimmingZeroIndex(converted.value_or(""), 1) + " " +
           platform::LocalizedUI(unit, unit);
}

std::string KVWorkoutSummaryViewController::formattedReps(double reps) {
    return wholeNumber(reps);
}

KVWorkoutSummaryViewController::Values KVWorkoutSummaryViewController::values() const {
    // The order follows the Values fields: exercises, sets, reps, volume, time, calories.
    return {exersicesValue, setsValue, repsValue, volumeValue, timeValue, caloriesValue};
}

std::optional<std::string> KVWorkoutSummaryViewController::valueText(Tile tile) const {
    switch (tile) {
        case Tile::Exercises:
            return std::to_string(exersicesValue);
        case Tile::Sets:
            return std::to_string(setsValue);
        case Tile::Reps:
            return formattedReps(repsValue);
        case Tile::Volume:
            return prepareVolume(volumeValue);
        case Tile::Time:
            return formattedStringForTime(timeValue);
        case Tile::Calories:
            return prepareCalories(caloriesValue);
    }
    // Reached only for a value outside the enumerators.
    return std::nullopt;
}

void KVWorkoutSummaryViewController::writeValueLabel(Tile tile) {
    // Before configureViews the label vector is empty, so setters called early only store the
    // value; viewDidLoad writes the labels later.
    if (valueLabels.size() == kTileCount) {
        valueLabels[std::size_t(tile)]->setText(valueText(tile).value_or(""));
    }
}

void KVWorkoutSummaryViewController::writeValueLabels() {
    const Values v = values();
    // Zero totals leave their labels empty; index i is also the Tile value that gets written.
    const bool positive[kTileCount] = {v.exercises > 0, v.sets > 0, v.reps > 0,
                                       v.volume > 0,    v.time > 0, v.calories > 0};
    for (std::size_t i = 0; i < kTileCount; ++i) {
        if (positive[i]) {
            writeValueLabel(Tile(i));
        }
    }
}

void KVWorkoutSummaryViewController::setWorkoutName(const std::string& name) {
    // Any other name, the empty one included, is kept as given.
    workoutName = name == kPlaceholderWorkoutName ? platform::LocalizedUI("WORKOUT", "Workout") : name;
}

void KVWorkoutSummaryViewController::setTotals(const KVWorkoutSummaryTotalValue& totals) {
    exersicesValue = totals.exersicesValue;
    setsValue = totals.setsValue;
    repsValue = totals.repsValue;
    volumeValue = totals.volumeValue;
    timeValue = totals.timeValue;
    caloriesValue = totals.caloriesValue;
    arrayOfFrontMuscle = totals.arrayOfFrontMuscles;
    arrayOfBackMuscle = totals.arrayOfBackMuscles;
}

void KVWorkoutSummaryViewController::setExersicesValue(std::int64_t value) {
    exersicesValue = value;
    writeValueLabel(Tile::Exercises);
}

void KVWorkoutSummaryViewController::setSetsValue(std::int64_t value) {
    setsValue = value;
    writeValueLabel(Tile::Sets);
}

void KVWorkoutSummaryViewController::setRepsValue(double value) {
    repsValue = value;
    writeValueLabel(Tile::Reps);
}

void KVWorkoutSummaryViewController::setVolumeValue(double value) {
    volumeValue = value;
    writeValueLabel(Tile::Volume);
}

void KVWorkoutSummaryViewController::setTimeValue(std::int64_t value) {
    timeValue = value;
    writeValueLabel(Tile::Time);
}

void KVWorkoutSummaryViewController::setCaloriesValue(double value) {
    caloriesValue = value;
    writeValueLabel(Tile::Calories);
}

// MARK: Building

void KVWorkoutSummaryViewController::loadView() {
    // The root view is a scroll view, which cardView relies on when it casts view().
    setView(platform::ScrollView::create());
}

std::shared_ptr<platform::ScrollView> KVWorkoutSummaryViewController::cardView() {
    return std::static_pointer_cast<platform::ScrollView>(view());
}

void KVWorkoutSummaryViewController::viewDidLoad() {
    // A placeholder name assigned without going through setWorkoutName is localized here as well.
    if (workoutName == kPlaceholderWorkoutName) {
        setWorkoutName(workoutName);
    }
    configureViews();
    configureStyleColor();
    // The observer and the buttons hold only a weak reference, so they do not keep the controller
    // alive, and a tap after it is gone does nothing.
    std::weak_ptr<KVWorkoutSummaryViewController> weak = sharedAs<KVWorkoutSummaryViewController>();
    observations_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        KVStyle::kStyleDidChangeNotification, [weak](const auto&) {
            if (auto self = weak.lock()) {
                self->styleDidChangeNotification();
            }
        }));
    auto doneItem = platform::BarButtonItem::withTitle(platform::LocalizedUI("Done", "Done"),
                                                       platform::BarButtonItemStyle::Plain, [weak] {
                                                           if (auto self = weak.lock()) {
                                                               self->didTapCancel();
                                                           }
                                                       });
    navigationItem()->setLeftBarButtonItem(doneItem);
    auto shareItem = platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Action, [weak] {
        if (auto self = weak.lock()) {
            self->didTapShare();
        }
    });
    // Before system version 11, two more round buttons follow the share button; a missing image
    // falls back to a button titled with the image name.
    if (platform::Device::current().systemMajorVersion() < 11) {
        auto imageItem = [](const char* name, std::function<void()> tap) {
            const auto image = platform::Image::named(name);
            return image ? platform::BarButtonItem::withImage(*image, platform::BarButtonItemStyle::Plain,
                                                              std::move(tap))
                         : platform::BarButtonItem::withTitle(name, platform::BarButtonItemStyle::Plain,
                                                              std::move(tap));
        };
        auto twitter = imageItem("round_twitter", [weak] {
            if (auto self = weak.lock()) {
                self->didTapTwitter();
            }
        });
        auto facebook = imageItem("round_facebook", [weak] {
            if (auto self = weak.lock()) {
                self->didTapFacebook();
            }
        });
        navigationItem()->setRightBarButtonItems(std::vector{shareItem, twitter, facebook});
    } else {
        navigationItem()->setRightBarButtonItem(shareItem);
    }
    const auto info = platform::Bundle::main().infoDictionary();
    const auto displayName = info.find("CFBundleDisplayName");
    // Uses the bundle's display name, or the built-in application name when that entry is missing
    // or not a string.
    logoTitleLabel->setText(displayName != info.end() ? displayName->second.stringValue().value_or("Kelvaro")
                                                      : "Kelvaro");
    if (hideHeader) {
        // The application's name goes with the rest of the header, or it would lie over the tiles.
        for (const auto& header : std::vector<std::shared_ptr<platform::View>>{logoImageView, logoTitleLabel,
                                                                               workoutNameLabel, dateLabel}) {
            header->setHidden(true);
        }
    } else {
        // An empty name leaves the label's text unset.
        if (!workoutName.empty()) {
            workoutNameLabel->setText(workoutName);
        }
        // The date shows only when hasWorkoutDate is set; otherwise the label stays empty.
        if (hasWorkoutDate) {
            dateLabel->setText(
                platform::DateFormatter(KVStyle::kFormattedDateFormat).stringFromDate(workoutDate));
        }
        logoImageView->setImage(applicationIcon(info));
    }
    writeValueLabels();
    // The figures are created here, after configureViews, and their existence is what lets
    // viewDidLayoutSubviews start laying out.
    frontMuscleImageView = platform::ImageView::create(platform::Image::named("muscleman-front-cut"));
    backMuscleImageView = platform::ImageView::create(platform::Image::named("muscleman-back-cut"));
    for (const auto& figure : {frontMuscleImageView, backMuscleImageView}) {
        figure->setContentMode(platform::ContentMode::ScaleAspectFit);
        horizontalStackView3->addSubview(figure);
    }
    // Without muscles the figures keep their plain images.
    if (!arrayOfFrontMuscle.empty()) {
        frontMuscleImageView->setImage(KVImageUtility::trainedMuscleFrontWithArray(arrayOfFrontMuscle));
    }
    if (!arrayOfBackMuscle.empty()) {
        backMuscleImageView->setImage(KVImageUtility::trainedMuscleBackWithArray(arrayOfBackMuscle));
    }
    // The rows must be chosen before layoutView, because its heights depend on them.
    tileRows_ = tileRowsForValues(values());
    layoutView();
}

void KVWorkoutSummaryViewController::configureViews() {
    auto root = view();
    logoImageView = platform::ImageView::create();
    // The corner radius doubles on tablets.
    logoImageView->setCornerRadius(isPhone() ? 8 : 16);
    logoImageView->setClipsToBounds(true);
    logoTitleLabel = platform::Label::create();
    workoutNameLabel = platform::Label::create();
    workoutNameLabel->setNumberOfLines(2);
    dateLabel = platform::Label::create();
    for (const auto& header : std::vector<std::shared_ptr<platform::View>>{logoImageView, logoTitleLabel,
                                                                           workoutNameLabel, dateLabel}) {
        root->addSubview(header);
    }
    verticalStackView = platform::View::create();
    root->addSubview(verticalStackView);
    // Rows 1 and 2 hold tiles; row 3 holds the two figures.
    for (auto* row : {&horizontalStackView1, &horizontalStackView2, &horizontalStackView3}) {
        *row = platform::View::create();
        verticalStackView->addSubview(*row);
    }
    const double titleSize = willDoubleSize ? 24 : 14;
    // All six tiles are created even if none is shown. layoutRow later moves the chosen ones into
    // rows, and the rest are never added to the view.
    for (std::size_t i = 0; i < kTileCount; ++i) {
        auto tile = platform::View::create();
        auto title = platform::Label::create();
        title->setFont(systemFont(titleSize));
        title->setTextAlignment(platform::TextAlignment::Center);
        title->setText(platform::LocalizedUI(kTileTitles[i].key, kTileTitles[i].defaultText));
        auto value = platform::Label::create();
        const bool isVolume = Tile(i) == Tile::Volume;
        // The volume value uses a larger font in the large variant, and tileRowHeight makes room
        // for it.
        value->setFont(boldSystemFont(willDoubleSize ? (isVolume ? 28 : 24) : 14));
        value->setTextAlignment(platform::TextAlignment::Center);
        tile->addSubview(title);
        tile->addSubview(value);
        tileViews.push_back(tile);
        titleLabels.push_back(title);
        valueLabels.push_back(value);
    }
}

// Runs again on each style change, so every color set here follows the current style.
void KVWorkoutSummaryViewController::configureStyleColor() {
    view()->setBackgroundColor(KVStyle::backgroundColor());
    logoTitleLabel->setTextColor(KVStyle::cellTextColor());
    dateLabel->setTextColor(KVStyle::cellTextColor());
    workoutNameLabel->setTextColor(KVStyle::orangeColor());
    for (const auto& title : titleLabels) {
        title->setTextColor(KVStyle::cellTextColor());
    }
    for (const auto& value : valueLabels) {
        value->setTextColor(KVStyle::cellDetailTextColor());
    }
}

void KVWorkoutSummaryViewController::styleDidChangeNotification() {
    configureStyleColor();
}

// MARK: Layout

double KVWorkoutSummaryViewController::tileRowHeight() const {
    const double titleSize = willDoubleSize ? 24 : 14;
    const double valueSize = willDoubleSize ? 28 : 14;
    // Each label gets 1.2 times its font size, rounded up: small 17 + 17 = 34, large 29 + 34 = 63.
    return std::ceil(titleSize * 1.2) + std::ceil(valueSize * 1.2);
}

double KVWorkoutSummaryViewController::headerBottom() const {
    if (hideHeader) {
        return 0;
    }
    // Depends on layoutHeader having placed the date label first; with the header hidden, the
    // tiles start at the top.
    return dateLabel->frame().maxY();
}

void KVWorkoutSummaryViewController::layoutHeader(double width) {
    const double logoSide = willDoubleSize ? 120 : 60;
    const double nameHeight = willDoubleSize ? 84 : 42;
    const double dateHeight = willDoubleSize ? 32 : 21;
    const double margin = 8;
    // In the small variant the logo spans 8 to 68, the name 76 to 118 and the date ends at 139.
    logoImageView->setFrame(platform::Rect::make(margin, margin, logoSide, logoSide));
    logoTitleLabel->setFont(systemFont(willDoubleSize ? 28 : 17));
    logoTitleLabel->setFrame(
        platform::Rect::make(2 * margin + logoSide, margin, width - 3 * margin - logoSide, logoSide));
    workoutNameLabel->setFont(systemFont(willDoubleSize ? 28 : 20));
    workoutNameLabel->setFrame(
        platform::Rect::make(margin, 2 * margin + logoSide, width - 2 * margin, nameHeight));
    dateLabel->setFont(systemFont(willDoubleSize ? 24 : 15));
    dateLabel->setFrame(
        platform::Rect::make(margin, workoutNameLabel->frame().maxY(), width - 2 * margin, dateHeight));
}

void KVWorkoutSummaryViewController::layoutRow(platform::View& row, const std::vector<Tile>& tiles,
                                               double width, double height) {
    // Tiles get equal widths: 367 points over three tiles gives about 122.3 each.
    const double tileWidth = tiles.empty() ? 0 : width / double(tiles.size());
    const double titleHeight = std::ceil((willDoubleSize ? 24 : 14) * 1.2);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const auto index = std::size_t(tiles[i]);
        auto& tile = tileViews[index];
        // Adding the tile to its row is what makes it visible; tiles that are not chosen stay
        // outside the view hierarchy.
        row.addSubview(tile);
        tile->setFrame(platform::Rect::make(tileWidth * double(i), 0, tileWidth, height));
        titleLabels[index]->setFrame(platform::Rect::make(0, 0, tileWidth, titleHeight));
        // The value label takes whatever height is left below the title.
        valueLabels[index]->setFrame(platform::Rect::make(0, titleHeight, tileWidth, height - titleHeight));
    }
}

double KVWorkoutSummaryViewController::contentHeight() const {
    return heightAboveFigures() + figureRowHeight_ + kSpacing;
}

double KVWorkoutSummaryViewController::heightOfRow(const std::vector<Tile>& tiles) const {
    // An empty row takes no height, though the spacing around it stays.
    return tiles.empty() ? 0 : tileRowHeight();
}

double KVWorkoutSummaryViewController::heightAboveFigures() const {
    // With the small header (139) and two rows of 34: 139 + 4 + 34 + 4 + 34 + 4 = 219.
    return headerBottom() + kSpacing + heightOfRow(tileRows_.row1) + kSpacing + heightOfRow(tileRows_.row2) +
           kSpacing;
}

// The large variant's figures are drawn smaller where its container is lower than the card (the
// sheet on a landscape tablet), so that they show whole without scrolling, but never smaller than
// the small variant's: below that the card scrolls.
double KVWorkoutSummaryViewController::figureRowHeightFor(double shownHeight) const {
    const double full = willDoubleSize ? kLargeFigureRowHeight : kFigureRowHeight;
    const double room = shownHeight - heightAboveFigures() - kSpacing;
    // The small variant always gets 200. The large variant gets between 200 and 350: 296 points of
    // room gives 296, and infinite room gives 350. The min keeps the lower bound from passing the
    // upper one.
    return std::clamp(room, std::min(full, kFigureRowHeight), full);
}

void KVWorkoutSummaryViewController::layoutView() {
    auto root = cardView();
    // A card placed by its container (a sheet, the table header that follows its pane) takes the
    // container's width; an unsized one its preferred width.
    const auto frame = root->frame();
    const bool sized = frame.height() > 0 && frame.width() > 0;
    // preferredWidth applies only when the card has no size and preferredWidth is positive.
    const double width = sized || preferredWidth <= 0 ? frame.width() : preferredWidth;
    layoutHeader(width);
    const double inner = width - 2 * kSpacing;
    const double row1 = heightOfRow(tileRows_.row1);
    const double row2 = heightOfRow(tileRows_.row2);
    // An unsized card has unlimited room, so its figures take their full height.
    figureRowHeight_ = figureRowHeightFor(sized ? frame.height() : std::numeric_limits<double>::infinity());
    const double row3 = figureRowHeight_;
    const double top = headerBottom() + kSpacing;
    // Spacing between rows is counted even when a row is empty, which keeps this height in step
    // with heightAboveFigures.
    verticalStackView->setFrame(
        platform::Rect::make(kSpacing, top, inner, row1 + row2 + row3 + 2 * kSpacing));
    horizontalStackView1->setFrame(platform::Rect::make(0, 0, inner, row1));
    horizontalStackView2->setFrame(platform::Rect::make(0, row1 + kSpacing, inner, row2));
    horizontalStackView3->setFrame(platform::Rect::make(0, row1 + row2 + 2 * kSpacing, inner, row3));
    layoutRow(*horizontalStackView1, tileRows_.row1, inner, row1);
    layoutRow(*horizontalStackView2, tileRows_.row2, inner, row2);
    frontMuscleImageView->setFrame(platform::Rect::make(0, 0, inner / 2, row3));
    backMuscleImageView->setFrame(platform::Rect::make(inner / 2, 0, inner / 2, row3));
    root->setContentSize({width, contentHeight()});
    if (!sized) {
        // An unsized card takes its content height, so the next layout pass sees it as sized.
        root->setFrame(platform::Rect::make(frame.minX(), frame.minY(), width, contentHeight()));
    }
}

void KVWorkoutSummaryViewController::viewDidLayoutSubviews() {
    // Skips layout passes that come before viewDidLoad has created the figures, which layoutView
    // uses.
    if (frontMuscleImageView) {
        layoutView();
    }
}

// MARK: Sharing and closing

platform::Image KVWorkoutSummaryViewController::generateScreenshot() {
    // Renders the card's scroll view at the device's screen scale.
    return platform::ViewRenderer::contentImage(*cardView(), platform::Device::current().scale, false);
}

void KVWorkoutSummaryViewController::didTapCancel() {
    // Records the cancel in analytics before closing the card with animation.
    platform::Analytics::logEvent(
        "Sharing General", {{"Content", "Workout Summary"}, {"Completeion Workout Summary", "Canceled"}});
    dismissViewController(true);
}

void KVWorkoutSummaryViewController::didTapShare() {
    platform::Analytics::logEvent(
        "Sharing General", {{"Content", "Workout Summary"}, {"Completeion Workout Summary", "Shared"}});
    // Only the rendered card image is shared; printing, copying, assigning to a contact, the
    // reading list and book apps are not offered.
    auto sheet =
        platform::ActivityViewController::create({platform::ActivityItem::withImage(generateScreenshot())});
    sheet->setExcludedActivityTypes({platform::ActivityType::print, platform::ActivityType::copyToPasteboard,
                                     platform::ActivityType::assignToContact,
                                     platform::ActivityType::addToReadingList,
                                     platform::ActivityType::openInIBooks});
    // Logs the chosen activity (empty when there is none) and whether it completed.
    sheet->setCompletionWithItemsHandler(
        [](const std::optional<std::string>& activity, bool completed, const std::optional<std::string>&) {
            platform::Analytics::logEvent("Share", {{"Method", "Other"},
                                                    {"Content Name", "Workout Summary"},
                                                    {"Content Type", activity.value_or("")},
                                                    {"Completion Other", completed ? "Done" : "Canceled"}});
        });
    // Presents from the navigation controller when there is one, otherwise from this controller.
    auto presenter = navigationController()
                         ? std::static_pointer_cast<platform::ViewController>(navigationController())
                         : sharedAs<platform::ViewController>();
    presenter->presentViewController(sheet, true);
}

void KVWorkoutSummaryViewController::didTapTwitter() {
    // Shows a warning only when the service is unavailable; when it is available, nothing further
    // happens here.
    if (!platform::SocialComposer::isAvailableForServiceType(platform::SocialComposer::serviceTypeTwitter)) {
        showMessage(platform::LocalizedUI("PleaseSignInToSocialNetwork", "Please sign in to Twitter"));
    }
}

void KVWorkoutSummaryViewController::didTapFacebook() {
    if (!platform::SocialComposer::isAvailableForServiceType(platform::SocialComposer::serviceTypeFacebook)) {
        showMessage(platform::LocalizedUI("PleaseSignInToSocialNetwork", "Please sign in to Facebook"));
    }
}

void KVWorkoutSummaryViewController::showMessage(const std::string& message) {
    auto alert = platform::AlertController::create(platform::LocalizedUI("Warning", "Warning"), message,
                                                   platform::AlertControllerStyle::Alert);
    // A single cancel-style OK button that only closes the alert.
    alert->addAction(
        platform::AlertAction::create(platform::LocalizedUI("Ok", "OK"), platform::AlertActionStyle::Cancel));
    presentViewController(alert, true);
}
