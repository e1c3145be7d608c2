#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ViewController.h"

class KVWorkoutSummaryTotalValue;

namespace platform {
class ImageView;
class Label;
class ScrollView;
class View;
}  // namespace platform

// The card of one workout's totals: a header (icon, application name, workout name, date), one or
// two rows of value tiles chosen by which totals are not zero, and the trained muscles on a front
// and a back figure. It sizes itself to its content: its view's height follows from the layout.
class KVWorkoutSummaryViewController : public platform::ViewController {
public:
    enum class Tile { Exercises, Sets, Reps, Volume, Time, Calories };
    struct TileRows {
        std::vector<Tile> row1;
        std::vector<Tile> row2;
    };
    struct Values {
        std::int64_t exercises = 0;
        std::int64_t sets = 0;
        double reps = 0;
        double volume = 0;
        std::int64_t time = 0;
        double calories = 0;
    };

    KVWorkoutSummaryViewController() = default;
    ~KVWorkoutSummaryViewController() override;
    std::string className() const override { return "KVWorkoutSummaryViewController"; }
    // The card scrolls where its container is lower than its content.
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // The tiles the values show; totals that fit none of the named layouts show their non-zero
    // values in the order exercises, sets, repetitions, volume, time, calories.
    static TileRows tileRowsForValues(const Values& values);
    static std::string formattedStringForTime(std::int64_t seconds);
    static std::optional<std::string> prepareVolume(double volume);
    static std::optional<std::string> prepareCalories(double calories);
    static std::string formattedReps(double reps);

    void setWorkoutName(const std::string& name);
    // The six values and the trained muscles of the totals.
    void setTotals(const KVWorkoutSummaryTotalValue& totals);
    void setExersicesValue(std::int64_t value);
    void setSetsValue(std::int64_t value);
    void setRepsValue(double value);
    void setVolumeValue(double value);
    void setTimeValue(std::int64_t value);
    void setCaloriesValue(double value);

    void configureViews();
    void configureStyleColor();
    void layoutView();
    void didTapCancel();
    void didTapShare();
    void didTapTwitter();
    void didTapFacebook();
    // The whole card, also where its container shows only part of it.
    platform::Image generateScreenshot();
    void showMessage(const std::string& message);
    void styleDidChangeNotification();
    // The card's height for its width, from the header, the tile rows and the figures as last laid
    // out.
    double contentHeight() const;

    std::string workoutName;
    platform::Date workoutDate;
    bool hasWorkoutDate = true;
    bool hideHeader = false;
    std::int64_t exersicesValue = 0;
    std::int64_t setsValue = 0;
    std::int64_t timeValue = 0;
    double repsValue = 0;
    double volumeValue = 0;
    double caloriesValue = 0;
    std::vector<std::string> arrayOfFrontMuscle;
    std::vector<std::string> arrayOfBackMuscle;
    double preferredWidth = 0;
    bool willDoubleSize = false;

    std::shared_ptr<platform::ImageView> logoImageView;
    std::shared_ptr<platform::Label> logoTitleLabel;
    std::shared_ptr<platform::Label> workoutNameLabel;
    std::shared_ptr<platform::Label> dateLabel;
    std::shared_ptr<platform::View> verticalStackView;
    std::shared_ptr<platform::View> horizontalStackView1;
    std::shared_ptr<platform::View> horizontalStackView2;
    std::shared_ptr<platform::View> horizontalStackView3;
    std::shared_ptr<platform::ImageView> frontMuscleImageView;
    std::shared_ptr<platform::ImageView> backMuscleImageView;
    // Tile views and their labels, indexed by Tile.
    std::vector<std::shared_ptr<platform::View>> tileViews;
    std::vector<std::shared_ptr<platform::Label>> titleLabels;
    std::vector<std::shared_ptr<platform::Label>> valueLabels;

private:
    Values values() const;
    std::optional<std::string> valueText(Tile tile) const;
    void writeValueLabel(Tile tile);
    void writeValueLabels();
    void layoutHeader(double width);
    double headerBottom() const;
    double tileRowHeight() const;
    double heightOfRow(const std::vector<Tile>& tiles) const;
    double heightAboveFigures() const;
    double figureRowHeightFor(double shownHeight) const;
    void layoutRow(platform::View& row, const std::vector<Tile>& tiles, double width, double height);

    std::shared_ptr<platform::ScrollView> cardView();

    TileRows tileRows_;
    double figureRowHeight_ = 0;
    std::vector<platform::ObservationToken> observations_;
};
