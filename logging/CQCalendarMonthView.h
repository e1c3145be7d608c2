#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "logging/CQCalendarMonthTiles.h"
#include "logging/CQCalendarMonthViewDataSource.h"
#include "logging/CQCalendarMonthViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

// The month calendar: month and year between two arrows, the weekday names, and the grid of the
// shown month. Paging slides the next grid in; the delegate hears selections and month changes,
// the data source is asked for the marks of every grid built after construction.
class CQCalendarMonthView : public platform::View {
public:
    static constexpr long kWeekdayLabelTag = 1000;

    static std::shared_ptr<CQCalendarMonthView> init() { return initWithSundayAsFirst(true); }
    // Shows the current month without marks; the owner sets the data source and sends reload.
    static std::shared_ptr<CQCalendarMonthView> initWithSundayAsFirst(bool sundayAsFirst);
    std::string typeName() const override { return "CQCalendarMonthView"; }

    void setDelegate(std::weak_ptr<CQCalendarMonthViewDelegate> delegate) { delegate_ = std::move(delegate); }
    void setDataSource(std::weak_ptr<CQCalendarMonthViewDataSource> dataSource) {
        dataSource_ = std::move(dataSource);
    }

    void reload();
    void selectDate(platform::Date date);
    std::optional<platform::Date> dateSelected() const { return currentTile->dateSelected(); }
    platform::Date monthDate() const { return currentTile->monthDate(); }

    // Arrow action and the paging steps.
    void changeMonth(const std::shared_ptr<platform::Button>& button);
    platform::Date dateForMonthChange(const std::shared_ptr<platform::Button>& button) const;
    void changeMonthAnimation(const std::shared_ptr<platform::Button>& button);
    void animationEnded();
    // A grid's report: [day] or [day, portion].
    void tile(const std::vector<long>& report);

    std::shared_ptr<CQCalendarMonthTiles> currentTile;
    std::shared_ptr<CQCalendarMonthTiles> oldTile;
    std::shared_ptr<platform::ScrollView> tileBox;
    std::shared_ptr<platform::Label> monthYear;
    std::shared_ptr<platform::Button> leftArrow;
    std::shared_ptr<platform::Button> rightArrow;

private:
    struct Passkey {};

public:
    CQCalendarMonthView(Passkey, bool sundayAsFirst);

private:
    bool sunday_;
    std::weak_ptr<CQCalendarMonthViewDelegate> delegate_;
    std::weak_ptr<CQCalendarMonthViewDataSource> dataSource_;

    void build();
    std::shared_ptr<CQCalendarMonthTiles> makeTile(platform::Date monthDate, bool withMarks);
    bool monthShouldChange(platform::Date date);
    void fitHeightToTileBox();
    void addWeekdayLabels();
    void applyThemeColours();
    std::shared_ptr<platform::Button> makeArrow(long tag, const std::string& image, double x);
};
