/*
 * Builds the calendar header and pages between month grids. The header holds a month and year
 * label, two arrow buttons and seven weekday labels. Below them, a clipped, non-scrolling scroll
 * view holds the current CQCalendarMonthTiles. Paging is started by an arrow or by a tap on a
 * neighbour-month day. It asks the delegate through monthShouldChange, builds the new grid with
 * marks from the data source, and slides both grids. It then swaps currentTile and oldTile, with
 * interaction off until a posted timer calls animationEnded, which removes the old grid.
 * selectDate jumps months without sliding, and reload rebuilds the shown month's grid.
 */
#include "logging/CQCalendarMonthView.h"

#include "core/CQScale.h"
#include "core/CQStyle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/GregorianCalendar.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"

namespace {

constexpr double kFadeDuration = 0.1;
// The table controller moves its table with this same delay and duration.
constexpr double kSlideDelay = 0.1;
constexpr double kSlideDuration = 0.4;
// This equals the tiles' cell height. When two months share a week, the incoming grid starts one
// row over the shown one.
constexpr double kRowOverlap = 39;

double monthScale() {
    return CQScale::factor();
}

// Month and year of a month date, named from the same GMT fields the grid is built from.
std::string headerText(platform::Date monthDate) {
    const auto zone = platform::TimeZone::gmt();
    return platform::DateFormatter("LLLL", zone).stringFromDate(monthDate) + " " +
           platform::DateFormatter("yyyy", zone).stringFromDate(monthDate);
}

}  // namespace

CQCalendarMonthView::CQCalendarMonthView(Passkey, bool sundayAsFirst)
    : platform::View(platform::Rect::make(0, 0, 320 * monthScale(), 320 * monthScale())),
      sunday_(sundayAsFirst) {}

// Construction goes through here because build's helpers call shared_from_this, which needs the
// object to be owned by a shared_ptr first.
std::shared_ptr<CQCalendarMonthView> CQCalendarMonthView::initWithSundayAsFirst(bool sundayAsFirst) {
    auto view = std::make_shared<CQCalendarMonthView>(Passkey{}, sundayAsFirst);
    view->build();
    return view;
}

void CQCalendarMonthView::build() {
    setBackgroundColor(platform::Color::clear());
    // The first grid shows the current month without marks. tileBox clips it, so a sliding grid is
    // visible only inside the box.
    currentTile = makeTile(CQCalendarMonthTiles::firstOfMonth(platform::Clock::now()), false);
    tileBox = platform::ScrollView::create(
        platform::Rect::make(0, 43 * monthScale(), 320 * monthScale(), currentTile->frame().height() + 2));
    tileBox->setClipsToBounds(true);
    tileBox->setScrollEnabled(false);
    tileBox->addSubview(currentTile);
    // The view's own height ends where tileBox ends. The table controller reads that edge to place
    // its table.
    fitHeightToTileBox();
    addSubview(tileBox);
    monthYear = platform::Label::create(
        platform::Rect::make(40 * monthScale(), 6 * monthScale(), 240 * monthScale(), 24 * monthScale()));
    monthYear->setTextAlignment(platform::TextAlignment::Center);
    monthYear->setBackgroundColor(platform::Color::clear());
    monthYear->setFont(CQStyle::regularFontWithSize(18, true));
    monthYear->setTextColor(CQStyle::dayOfWeekColor());
    monthYear->setText(headerText(currentTile->monthDate()));
    addSubview(monthYear);
    // Tag 0 pages backward and tag 1 pages forward; dateForMonthChange and changeMonthAnimation
    // both read this tag.
    leftArrow = makeArrow(0, "arrowLeft", 0);
    rightArrow = makeArrow(1, "arrowRight", 268 * monthScale());
    addSubview(leftArrow);
    addSubview(rightArrow);
    addWeekdayLabels();
}

std::shared_ptr<platform::Button> CQCalendarMonthView::makeArrow(long tag, const std::string& image,
                                                                 double x) {
    auto arrow = platform::Button::create(platform::ButtonType::Custom,
                                          platform::Rect::make(x, 0, 52 * monthScale(), 36 * monthScale()));
    arrow->setTag(tag);
    arrow->setImage(platform::Image::named(image), platform::ControlStateNormal);
    // The action holds the view and the button weakly, so the button keeps neither of them alive.
    std::weak_ptr<CQCalendarMonthView> weak =
        std::static_pointer_cast<CQCalendarMonthView>(shared_from_this());
    std::weak_ptr<platform::Button> weakArrow = arrow;
    arrow->addAction(platform::ControlEvent::TouchUpInside, [weak, weakArrow] {
        auto self = weak.lock();
        auto button = weakArrow.lock();
        if (self && button) {
            self->changeMonth(button);
        }
    });
    return arrow;
}

void CQCalendarMonthView::addWeekdayLabels() {
    const platform::DateFormatter formatter("eee", platform::TimeZone::gmt());
    // 5 December 2010 was a Sunday.
    const platform::Date sunday{1291507200};
    for (int i = 0; i < 7; ++i) {
        // With a Monday start, column i shows weekday i + 1, and column 6 wraps around to Sunday.
        const int weekday = sunday_ ? i : (i + 1) % 7;
        // Columns are 46 scaled points apart and one point to the left, the same x positions the
        // tiles use for their cells, except the first column, which sits at 0.
        const double x = i == 0 ? 0 : float(46 * i) * monthScale() - 1;
        auto label = platform::Label::create(
            platform::Rect::make(x, 30 * monthScale(), 45 * monthScale(), 15 * monthScale()));
        label->setText(formatter.stringFromDate(sunday.addingSeconds(weekday * 86400.0)));
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setFont(CQStyle::regularFontWithSize(11, true));
        label->setBackgroundColor(platform::Color::clear());
        label->setTextColor(CQStyle::dayOfWeekColor());
        // The tag lets applyThemeColours find these labels among the subviews.
        label->setTag(kWeekdayLabelTag);
        addSubview(label);
    }
}

std::shared_ptr<CQCalendarMonthTiles> CQCalendarMonthView::makeTile(platform::Date monthDate,
                                                                    bool withMarks) {
    // Marks are fetched only when asked for and a data source is still alive; otherwise the tile
    // gets an empty vector. The whole grid range is passed, so the returned flags line up with
    // grid cells.
    std::vector<bool> marks;
    auto dataSource = dataSource_.lock();
    if (withMarks && dataSource) {
        const auto [first, last] = CQCalendarMonthTiles::rangeOfDatesInMonthGrid(monthDate, sunday_);
        marks = dataSource->calendarMonthViewMarksFromDate(*this, first, last);
    }
    auto tile = CQCalendarMonthTiles::initWithMonth(monthDate, std::move(marks), sunday_);
    std::weak_ptr<CQCalendarMonthView> weak =
        std::static_pointer_cast<CQCalendarMonthView>(shared_from_this());
    // The tile reports through a weak reference, so reports from a tile that outlives this view go
    // nowhere.
    tile->setTarget([weak](const std::vector<long>& report) {
        if (auto self = weak.lock()) {
            self->tile(report);
        }
    });
    return tile;
}

void CQCalendarMonthView::fitHeightToTileBox() {
    auto frame = this->frame();
    frame.size.height = tileBox->frame().origin.y + tileBox->frame().height();
    setFrame(frame);
}

// Returns false if the delegate declines; otherwise the delegate is told the month will change.
// With no delegate, the change goes ahead.
bool CQCalendarMonthView::monthShouldChange(platform::Date date) {
    auto delegate = delegate_.lock();
    if (delegate && !delegate->calendarMonthViewMonthShouldChange(*this, date, true)) {
        return false;
    }
    if (delegate) {
        delegate->calendarMonthViewMonthWillChange(*this, date, true);
    }
    return true;
}

// MARK: Paging

platform::Date CQCalendarMonthView::dateForMonthChange(
    const std::shared_ptr<platform::Button>& button) const {
    // Tag 1 means the next month. The same calendar fields as that month's GMT first are then read
    // in the local zone to build the date the delegate receives.
    const auto month = button->tag() == 1 ? CQCalendarMonthTiles::nextMonth(monthDate())
                                          : CQCalendarMonthTiles::previousMonth(monthDate());
    auto fields = platform::GregorianCalendar::fields(month, platform::TimeZone::gmt());
    return platform::GregorianCalendar::date(fields, platform::TimeZone::local());
}

void CQCalendarMonthView::changeMonth(const std::shared_ptr<platform::Button>& button) {
    // The delegate is asked and warned first, then the grids are swapped, and then the delegate is
    // told, with currentTile already holding the new month.
    if (!monthShouldChange(dateForMonthChange(button))) {
        return;
    }
    changeMonthAnimation(button);
    if (auto delegate = delegate_.lock()) {
        delegate->calendarMonthViewMonthDidChange(*this, currentTile->monthDate(), true);
    }
}

void CQCalendarMonthView::changeMonthAnimation(const std::shared_ptr<platform::Button>& button) {
    const bool forward = button->tag() == 1;
    const auto shownMonth = monthDate();
    const auto month = forward ? CQCalendarMonthTiles::nextMonth(shownMonth)
                               : CQCalendarMonthTiles::previousMonth(shownMonth);
    auto incoming = makeTile(month, true);
    const auto [first, last] = CQCalendarMonthTiles::rangeOfDatesInMonthGrid(month, sunday_);
    double overlap = kRowOverlap;
    // There is no shared row in two cases: going forward when the new grid begins on its own first
    // day, or going back when the new grid ends before the shown month starts.
    if ((forward && month == first) || (!forward && shownMonth > last)) {
        overlap = 0;
    }
    const double shownHeight = currentTile->frame().height();
    const double incomingHeight = incoming->frame().height();
    auto start = incoming->frame();
    // Going forward, the new grid starts below the shown one with its first row over the shown
    // grid's last. Going back, it starts above with its last row over the shown grid's first. A
    // 196-point shown grid going forward starts at 196 - 39 = 157.
    start.origin = {0, forward ? shownHeight - overlap : overlap - incomingHeight + 2};
    incoming->setFrame(start);
    incoming->setAlpha(0);
    tileBox->addSubview(incoming);
    // Interaction stays off until animationEnded, so neither the arrows nor the tiles can start a
    // second slide while this one runs.
    setUserInteractionEnabled(false);
    std::weak_ptr<CQCalendarMonthView> weak =
        std::static_pointer_cast<CQCalendarMonthView>(shared_from_this());
    // The slide ends when it has run, not when the layer has applied its end state. Set before the
    // animations start, its end falls due no later than theirs, which the page is told of.
    platform::RunLoop::main().postDelayed(kSlideDelay + kSlideDuration, [weak] {
        if (auto self = weak.lock()) {
            self->animationEnded();
        }
    });
    platform::View::animate(kFadeDuration, [&] { incoming->setAlpha(1); });
    auto outgoing = currentTile;
    // The layer applies an animation's end state when it is asked for, so the new geometry holds
    // before the delegate hears of the change, as the platform's model values do.
    platform::View::animate(kSlideDuration, kSlideDelay,
                            [&] {
                                auto outgoingFrame = outgoing->frame();
                                auto incomingFrame = incoming->frame();
                                incomingFrame.origin.y = 1;
                                // Going forward, the shown grid rises until its last row sits
                                // where the incoming first row lands. Going back, it drops to the
                                // incoming height minus the overlap.
                                outgoingFrame.origin.y =
                                    forward ? overlap - shownHeight + 2 : incomingHeight - overlap;
                                outgoing->setFrame(outgoingFrame);
                                incoming->setFrame(incomingFrame);
                                auto box = tileBox->frame();
                                // tileBox and this view take the incoming grid's height, so a
                                // month with more or fewer rows resizes the page.
                                box.size.height = incomingHeight;
                                tileBox->setFrame(box);
                                fitHeightToTileBox();
                            },
                            {});
    // The outgoing grid is kept in oldTile until animationEnded removes it.
    oldTile = outgoing;
    currentTile = incoming;
    // The header changes at once, not when the slide ends.
    monthYear->setText(headerText(month));
}

// Runs from the timer posted in changeMonthAnimation.
void CQCalendarMonthView::animationEnded() {
    setUserInteractionEnabled(true);
    if (oldTile) {
        oldTile->removeFromSuperview();
        oldTile.reset();
    }
}

void CQCalendarMonthView::tile(const std::vector<long>& report) {
    // One element means a day of the shown month. Two elements mean a neighbour day together with
    // its portion.
    if (report.empty()) {
        return;
    }
    auto delegate = delegate_.lock();
    if (report.size() == 1) {
        if (auto date = dateSelected(); date && delegate) {
            delegate->calendarMonthViewDidSelectDate(*this, *date);
        }
        return;
    }
    const long day = report[0];
    // Portion 0 pages like the left arrow; portion 2 pages like the right arrow.
    auto button = report[1] < 2 ? leftArrow : rightArrow;
    if (!monthShouldChange(dateForMonthChange(button))) {
        return;
    }
    changeMonthAnimation(button);
    // The selected date is the neighbour day in the new month at midnight GMT, built from
    // monthDate() after the swap.
    auto fields = platform::GregorianCalendar::fields(monthDate(), platform::TimeZone::gmt());
    fields.day = int(day);
    const auto selected = platform::GregorianCalendar::date(fields, platform::TimeZone::gmt());
    // selectDay places the circle on the new grid without reporting back here.
    currentTile->selectDay(day);
    if (delegate) {
        delegate->calendarMonthViewDidSelectDate(*this, selected);
        // The delegate hears of the selection before the month change, and both calls carry the
        // same date.
        delegate->calendarMonthViewMonthDidChange(*this, selected, true);
    }
}

// MARK: Jumps and reloads

void CQCalendarMonthView::selectDate(platform::Date date) {
    const long day = platform::GregorianCalendar::fields(date, platform::TimeZone::gmt()).day;
    const auto month = CQCalendarMonthTiles::firstOfMonth(date);
    // Within the same month, only the selection moves, and the delegate is not called.
    if (month == monthDate()) {
        currentTile->selectDay(day);
        return;
    }
    if (!monthShouldChange(month)) {
        return;
    }
    // A jump replaces the grid without sliding, and tileBox takes exactly the new grid's height.
    auto replacement = makeTile(month, true);
    currentTile->removeFromSuperview();
    currentTile = replacement;
    tileBox->addSubview(currentTile);
    tileBox->setFrame(
        platform::Rect::make(0, 43 * monthScale(), 320 * monthScale(), currentTile->frame().height()));
    fitHeightToTileBox();
    monthYear->setText(headerText(month));
    currentTile->selectDay(day);
    if (auto delegate = delegate_.lock()) {
        // The delegate is told with the date passed in, not the month's first, and with animated
        // set to false.
        delegate->calendarMonthViewMonthDidChange(*this, date, false);
    }
}

void CQCalendarMonthView::reload() {
    // The new grid, with freshly fetched marks, is added before the old one is removed.
    auto replacement = makeTile(monthDate(), true);
    tileBox->addSubview(replacement);
    currentTile->removeFromSuperview();
    currentTile = replacement;
    applyThemeColours();
}

// Only the header and the direct subviews carrying the weekday tag are recoloured here.
void CQCalendarMonthView::applyThemeColours() {
    monthYear->setTextColor(CQStyle::dayOfWeekColor());
    for (const auto& subview : subviews()) {
        if (subview->tag() == kWeekdayLabelTag) {
            if (auto label = std::dynamic_pointer_cast<platform::Label>(subview)) {
                label->setTextColor(CQStyle::dayOfWeekColor());
            }
        }
    }
}
