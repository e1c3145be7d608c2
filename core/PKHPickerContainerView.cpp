/*
 * Builds a bottom panel that holds a toolbar above either a date picker or a plain picker,
 * whichever the constructor is asked for. It starts one point below the parent's bottom edge.
 * Showing slides it to its on-screen frame and fades a dim view over the parent behind it. Hiding
 * slides it back, drops the dim view and, once the slide ends, removes the panel from its
 * superview.
 */
#include "core/PKHPickerContainerView.h"

#include "core/KVStyle.h"
#include "platform/foundation/TimeZone.h"

namespace {

// The panel is the toolbar and picker stacked: 44 + 216 = 260.
constexpr double kPanelHeight = 260;
constexpr double kToolbarHeight = 44;
constexpr double kPickerHeight = 216;
constexpr double kSlideSeconds = 0.3;
constexpr double kDimSeconds = 0.1;
constexpr double kDimAlpha = 0.3;

}  // namespace

PKHPickerContainerView::PKHPickerContainerView(const std::shared_ptr<platform::View>& parent,
                                               bool isDatePicker)
    : parentView(parent) {
    const double width = parent->frame().width();
    const double height = parent->bounds().height();
    // Just below the parent's bounds: with a parent height of 800, the top is at 801.
    OffScreen = platform::Rect::make(0, height + 1, width, kPanelHeight);
    // The panel's bottom sits flush with the parent's bottom: 800 - 260 = 540.
    OnScreen = platform::Rect::make(0, height - kPanelHeight, width, kPanelHeight);
    setFrame(OffScreen);

    toolbar = platform::Toolbar::create(platform::Rect::make(0, 0, width, kToolbarHeight));
    toolbar->setTintColor(KVStyle::orangeColor());
    toolbar->setBarTintColor(KVStyle::cellBackgroundColor());
    addSubview(toolbar);

    const auto pickerFrame = platform::Rect::make(0, kToolbarHeight, width, kPickerHeight);
    std::shared_ptr<platform::View> picker;
    if (isDatePicker) {
        datePicker = platform::DatePicker::create(pickerFrame);
        datePicker->setDatePickerMode(platform::DatePickerMode::Date);
        // Dates are shown and picked in GMT, not in the device's time zone.
        datePicker->setTimeZone(platform::TimeZone::gmt());
        datePicker->setTextColor(KVStyle::pickerViewTextColor());
        // Whichever picker was made, the same background and decorations go on it through this
        // shared handle.
        picker = datePicker;
    } else {
        pickerView = platform::PickerView::create(pickerFrame);
        pickerView->setShowsSelectionIndicator(true);
        pickerView->setTextColor(KVStyle::pickerViewTextColor());
        picker = pickerView;
    }
    picker->setBackgroundColor(KVStyle::pickerViewBackgroundColor());
    addPickerDecorations(*picker, width);
    addSubview(picker);
}

std::shared_ptr<PKHPickerContainerView> PKHPickerContainerView::initWithinView(
    const std::shared_ptr<platform::View>& parent, bool isDatePicker) {
    return std::make_shared<PKHPickerContainerView>(parent, isDatePicker);
}

void PKHPickerContainerView::addPickerDecorations(platform::View& picker, double width) {
    auto line = platform::View::create(platform::Rect::make(0, 0, width, 1));
    line->setBackgroundColor(KVStyle::pickerViewLineColor());
    picker.addSubview(line);
    auto band = platform::View::create(platform::Rect::make(0, 90, width, 35));
    band->setBackgroundColor(KVStyle::pickerViewSelectViewColor());
    // The band lies over the picker's rows, so it is left out of touch handling and touches reach
    // the picker beneath it.
    band->setUserInteractionEnabled(false);
    picker.addSubview(band);
}

void PKHPickerContainerView::showPickerContainerView() {
    const auto parent = parentView.lock();
    // The parent is held weakly; once it is gone, showing does nothing.
    if (!parent) {
        return;
    }
    platform::View::animate(kSlideSeconds, [this, parent] {
        setFrame(OnScreen);
        // The dim view is sized to the parent's bounds when shown, so it covers the parent as it
        // is at that moment.
        dimView = platform::View::create(parent->bounds());
        dimView->setBackgroundColor(platform::Color::white(0));
        dimView->setAlpha(0);
        parent->addSubview(dimView);
        // The dim view was just added on top, so the panel is raised above it and stays visible
        // and touchable.
        parent->bringSubviewToFront(shared_from_this());
        platform::View::animate(kDimSeconds, [this] { dimView->setAlpha(kDimAlpha); });
    });
}

void PKHPickerContainerView::hidePickerContainerView() {
    // The completion holds the panel weakly, so a pending slide-out does not keep it alive. It is
    // removed only if it still exists when the slide ends.
    std::weak_ptr<platform::View> weakSelf = weak_from_this();
    platform::View::animate(
        kSlideSeconds,
        [this] {
            setFrame(OffScreen);
            if (dimView) {
                platform::View::animate(kDimSeconds, [this] { dimView->setAlpha(0); });
                dimView->removeFromSuperview();
                dimView.reset();
            }
        },
        [weakSelf](bool) {
            if (const auto self = weakSelf.lock()) {
                self->removeFromSuperview();
            }
        });
}

void PKHPickerContainerView::setToolbarItems(std::vector<std::shared_ptr<platform::BarButtonItem>> items) {
    // The toolbar's items are emptied before the new list is set.
    toolbar->setItems({});
    toolbar->setItems(std::move(items));
}
