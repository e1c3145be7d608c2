/*
 * Presents a custom alert as a full-screen controller over the topmost controller of a
 * presentation chain. The content and the buttons are kept in fields first; loadView builds the
 * dimmed cover, the white box, the round badge and the two labels, and each layout pass copies the
 * stored values into those views with applyColor before layoutBox measures the labels and stacks
 * everything vertically. A button tap, the timer and hideView all close through hideThen, which
 * stops the timer and dismisses, running a button's action only once the dismissal has finished.
 * Buttons added after the view has loaded are placed at once.
 */
#include "platform/components/StyledAlert.h"

#include <algorithm>
#include <cmath>

#include "platform/components/StyledAlertView.h"
#include "platform/graphics/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace platform {

namespace {

constexpr double boxWidth = 240;
constexpr double alertCornerRadius = 5;
constexpr double badgeSide = 56;
constexpr double pictureSide = 30;
constexpr double padding = 12;
constexpr double buttonHeight = 35;
constexpr double buttonSpacing = 8;
constexpr double buttonCornerRadius = 3;

Color textColor() {
    return Color::white(0.3);
}

// An empty text gets height 0 and no measuring, so layoutBox also drops the gap under an empty
// title; otherwise the fitted height is rounded up to whole points against an effectively
// unbounded height.
double textHeight(const Label& label, double width) {
    return label.text().empty() ? 0 : std::ceil(label.sizeThatFits(Size{width, 1e6}).height);
}

std::shared_ptr<Label> centredLabel(Font font) {
    auto label = Label::create();
    label->setFont(std::move(font));
    label->setTextColor(textColor());
    label->setTextAlignment(TextAlignment::Center);
    // Zero lines lets the label wrap onto as many lines as the text needs, which textHeight then
    // measures.
    label->setNumberOfLines(0);
    return label;
}

}  // namespace

StyledAlert::StyledAlert() {
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
}

std::shared_ptr<StyledAlert> StyledAlert::create() {
    return std::make_shared<StyledAlert>();
}

std::shared_ptr<Button> StyledAlert::addButton(const std::string& title, std::function<void()> action,
                                               StyledAlertButtonStyle style) {
    auto button = Button::create(ButtonType::Custom);
    button->setTitle(title, ControlStateNormal);
    button->setTitleColor(style.titleColor, ControlStateNormal);
    button->titleLabel()->setFont(style.font);
    button->setCornerRadius(buttonCornerRadius);
    // The index is taken before the push, so it is this button's position in entries_ and picks
    // its action in buttonTapped.
    std::size_t index = entries_.size();
    // The handler holds the alert weakly, so a button does not keep its alert alive; a tap after
    // the alert is gone does nothing.
    button->addAction(ControlEvent::TouchUpInside, [weak = weak_from_this(), index] {
        if (auto self = std::static_pointer_cast<StyledAlert>(weak.lock())) {
            self->buttonTapped(index);
        }
    });
    entries_.push_back(Entry{button, std::move(action), style.backgroundColor});
    // Before the view has loaded, box_ is null and loadView adds every stored button instead.
    if (box_) {
        box_->addSubview(button);
        applyColor();
        layoutBox();
    }
    return button;
}

std::vector<std::shared_ptr<Button>> StyledAlert::buttons() const {
    std::vector<std::shared_ptr<Button>> result;
    for (const auto& entry : entries_) {
        result.push_back(entry.button);
    }
    return result;
}

void StyledAlert::showCustom(const std::shared_ptr<ViewController>& over, std::optional<Image> image,
                             Color color, std::string title, std::string subtitle,
                             std::optional<std::string> closeButtonTitle, double duration) {
    if (!over) {
        return;
    }
    image_ = std::move(image);
    color_ = color;
    setTitle(std::move(title));
    subtitle_ = std::move(subtitle);
    // The close button gets no action, so tapping it only dismisses.
    if (closeButtonTitle) {
        addButton(*closeButtonTitle);
    }
    auto top = over;
    // Presenting from the topmost controller lets the alert appear even when the given one is
    // already presenting something.
    while (auto presented = top->presentedViewController()) {
        top = presented;
    }
    top->presentViewController(shared_from_this(), true);
    if (duration > 0) {
        // The timer holds the alert weakly and only calls hideView; a tap first invalidates the
        // timer in hideThen.
        hideTimer_ = RunLoop::main().scheduleTimer(duration, false, [weak = weak_from_this()] {
            if (auto self = std::static_pointer_cast<StyledAlert>(weak.lock())) {
                self->hideView();
            }
        });
    }
}

void StyledAlert::hideView() {
    hideThen({});
}

void StyledAlert::buttonTapped(std::size_t index) {
    // Only the first tap counts, so two quick taps cannot dismiss twice or run two actions.
    if (acted_) {
        return;
    }
    acted_ = true;
    hideThen(entries_[index].action);
}

void StyledAlert::hideThen(std::function<void()> then) {
    if (hideTimer_) {
        hideTimer_->invalidate();
        hideTimer_.reset();
    }
    auto presenting = presentingViewController();
    // When nothing presents the alert (not shown yet, or already dismissed), nothing happens and
    // the action is not run.
    if (!presenting) {
        return;
    }
    // The completion holds the alert so it stays alive until the dismissal ends and the action has
    // run.
    presenting->dismissViewController(true, [keepAlive = shared_from_this(), then = std::move(then)] {
        if (then) {
            then();
        }
    });
}

void StyledAlert::loadView() {
    auto cover = std::make_shared<StyledAlertView>(Device::current().screenBounds(),
                                                   std::static_pointer_cast<StyledAlert>(shared_from_this()));
    setView(cover);
    box_ = View::create();
    box_->setBackgroundColor(Color::white(1));
    box_->setCornerRadius(alertCornerRadius);
    cover->addSubview(box_);
    badge_ = View::create(Rect::make(0, 0, badgeSide, badgeSide));
    badge_->setCornerRadius(badgeSide / 2);
    badge_->setBorderWidth(2);
    badge_->setBorderColor(Color::white(1));
    imageView_ = ImageView::create();
    imageView_->setContentMode(ContentMode::ScaleAspectFit);
    imageView_->setRenderingMode(ImageRenderingMode::AlwaysTemplate);
    imageView_->setTintColor(Color::white(1));
    // Centres the 30-point picture in the 56-point badge: it is inset 13 points on each side.
    imageView_->setFrame(
        Rect::make((badgeSide - pictureSide) / 2, (badgeSide - pictureSide) / 2, pictureSide, pictureSide));
    badge_->addSubview(imageView_);
    titleLabel_ = centredLabel(Font{"HelveticaNeue-Bold", 20});
    subtitleLabel_ = centredLabel(Font{"HelveticaNeue", 14});
    box_->addSubview(titleLabel_);
    box_->addSubview(subtitleLabel_);
    for (const auto& entry : entries_) {
        box_->addSubview(entry.button);
    }
    // The badge is added after the labels and buttons so it lies above them where it overhangs the
    // box's top edge.
    box_->addSubview(badge_);
    applyColor();
}

void StyledAlert::viewWillLayoutSubviews() {
    // Text must be in the labels before layoutBox measures them.
    applyColor();
    layoutBox();
}

void StyledAlert::applyColor() {
    if (!box_) {
        return;
    }
    badge_->setBackgroundColor(color_);
    imageView_->setImage(image_);
    titleLabel_->setText(title().value_or(""));
    subtitleLabel_->setText(subtitle_);
    for (const auto& entry : entries_) {
        // A button without its own colour takes the alert's colour.
        entry.button->setBackgroundColor(entry.backgroundColor.value_or(color_));
    }
}

void StyledAlert::layoutBox() {
    if (!box_) {
        return;
    }
    double inner = boxWidth - 2 * padding;
    // Content starts below the half of the badge that overhangs the box: 28 + 12 = 40.
    double y = badgeSide / 2 + padding;
    double titleHeight = textHeight(*titleLabel_, inner);
    titleLabel_->setFrame(Rect::make(padding, y, inner, titleHeight));
    y += titleHeight + (titleHeight > 0 ? padding / 2 : 0);
    double subtitleHeight = textHeight(*subtitleLabel_, inner);
    subtitleLabel_->setFrame(Rect::make(padding, y, inner, subtitleHeight));
    y += subtitleHeight + padding;
    for (const auto& entry : entries_) {
        entry.button->setFrame(Rect::make(padding, y, inner, buttonHeight));
        y += buttonHeight + buttonSpacing;
    }
    // Example: title 24 high, no subtitle, one button: title at 40, y = 70, subtitle at 70 with
    // height 0, y = 82, button at 82, y = 125, height = 125 - 8 + 12 = 129. With no buttons the
    // padding after the subtitle already ends the box.
    double height = entries_.empty() ? y : y - buttonSpacing + padding;
    Rect bounds = view()->bounds();
    // Centres the box together with the badge half above it; on a 568-high screen: (568 - 129 +
    // 28) / 2 = 233.5. The floor of 28 keeps the badge on screen when the box is taller than the
    // screen.
    double top = std::max(badgeSide / 2, (bounds.height() - height + badgeSide / 2) / 2);
    box_->setFrame(Rect::make((bounds.width() - boxWidth) / 2, top, boxWidth, height));
    // The badge sits centred on the box's top edge at x = 92, half outside the box.
    badge_->setFrame(Rect::make((boxWidth - badgeSide) / 2, -badgeSide / 2, badgeSide, badgeSide));
}

}  // namespace platform
