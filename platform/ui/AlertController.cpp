/*
 * Builds and lays out an alert or action sheet: a screen-sized cover holding a rounded box with a
 * title, a message, text fields and one button per action. Actions and fields added before the
 * view loads are only stored, and loadView adds them. Those added later rebuild the buttons and
 * lay out the box at once. layoutBox stacks the header above the buttons and then centers the box,
 * pins it to the bottom, or makes it fill a popover.
 */
#include "platform/ui/AlertController.h"

#include <algorithm>
#include <stdexcept>

#include "platform/graphics/Device.h"
#include "platform/ui/AlertControllerView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

namespace platform {

namespace {

constexpr double alertWidth = 270;
constexpr double buttonHeight = 44;
constexpr double padding = 16;
constexpr double fieldHeight = 30;
constexpr double sheetMargin = 8;
constexpr double popoverWidth = 304;

double textHeight(Label& label, double width) {
    // Empty text takes no height, so a missing title or message collapses. The 1e6 leaves the
    // height practically unbounded.
    return label.text().empty() ? 0 : label.sizeThatFits(Size{width, 1e6}).height;
}

}  // namespace

AlertController::AlertController(std::optional<std::string> title, std::optional<std::string> message,
                                 AlertControllerStyle style)
    : message_(std::move(message)), style_(style) {
    setTitle(std::move(title));
    // On a pad, an action sheet is shown in a popover; every other case uses the custom cover.
    bool sheetInPopover =
        style == AlertControllerStyle::ActionSheet && Device::current().idiom == InterfaceIdiom::Pad;
    setModalPresentationStyle(sheetInPopover ? ModalPresentationStyle::Popover
                                             : ModalPresentationStyle::Custom);
    setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
}

std::shared_ptr<AlertController> AlertController::create(std::optional<std::string> title,
                                                         std::optional<std::string> message,
                                                         AlertControllerStyle style) {
    return std::make_shared<AlertController>(std::move(title), std::move(message), style);
}

void AlertController::addAction(const std::shared_ptr<AlertAction>& action) {
    // A second cancel action throws before anything is stored, so actions_ holds at most one.
    bool secondCancel = action->style() == AlertActionStyle::Cancel &&
                        std::any_of(actions_.begin(), actions_.end(), [](const auto& existing) {
                            return existing->style() == AlertActionStyle::Cancel;
                        });
    if (secondCancel) {
        throw std::logic_error("an alert can have only one cancel action");
    }
    actions_.push_back(action);
    rebuildButtons();
}

void AlertController::addTextField(const std::function<void(TextField&)>& configure) {
    if (style_ != AlertControllerStyle::Alert) {
        throw std::logic_error("text fields can only be added to an alert");
    }
    auto field = TextField::create();
    field->setBorderStyle(TextBorderStyle::Line);
    field->setFont(Font{"HelveticaNeue", 13});
    // configure runs before the field is stored or shown. Without a loaded view, the field waits
    // for loadView.
    if (configure) {
        configure(*field);
    }
    textFields_.push_back(field);
    if (box_) {
        box_->addSubview(field);
        layoutBox();
    }
}

bool AlertController::userTapAction(std::size_t index) {
    // Out-of-range or disabled actions, and any tap after the first, are refused; acted_ is never
    // cleared.
    if (index >= actions_.size() || !actions_[index]->isEnabled() || acted_) {
        return false;
    }
    acted_ = true;
    auto action = actions_[index];
    // The completion holds both the controller and the action, so both survive the dismissal until
    // the handler has run.
    auto keepAlive = shared_from_this();
    dismissViewController(true, [action, keepAlive] { action->perform(); });
    return true;
}

std::shared_ptr<Button> AlertController::buttonForAction(std::size_t index) const {
    // Null for a bad index. Also null for every index before the view loads, since buttons are
    // made only once box_ exists.
    return index < buttons_.size() ? buttons_[index] : nullptr;
}

void AlertController::loadView() {
    // The cover spans the whole screen; in a popover it is made clear so that only the box shows.
    auto cover = std::make_shared<AlertControllerView>(
        Device::current().screenBounds(), std::static_pointer_cast<AlertController>(shared_from_this()));
    setView(cover);
    if (modalPresentationStyle() == ModalPresentationStyle::Popover) {
        cover->setBackgroundColor(Color::clear());
    }
    box_ = View::create();
    box_->setBackgroundColor(Color::white(0.97));
    box_->setCornerRadius(13);
    box_->setClipsToBounds(true);
    cover->addSubview(box_);
    titleLabel_ = Label::create();
    titleLabel_->setFont(Font{"HelveticaNeue-Bold", style_ == AlertControllerStyle::Alert ? 17.0 : 13.0});
    titleLabel_->setTextAlignment(TextAlignment::Center);
    // Zero lines lets the title and message wrap to any height, which textHeight then measures.
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setText(title().value_or(""));
    messageLabel_ = Label::create();
    messageLabel_->setFont(Font{"HelveticaNeue", 13});
    messageLabel_->setTextAlignment(TextAlignment::Center);
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setText(message_.value_or(""));
    box_->addSubview(titleLabel_);
    box_->addSubview(messageLabel_);
    for (auto& field : textFields_) {
        box_->addSubview(field);
    }
    rebuildButtons();
}

void AlertController::rebuildButtons() {
    // Before loadView there is no box; loadView calls this again once the box exists.
    if (!box_) {
        return;
    }
    for (auto& button : buttons_) {
        button->removeFromSuperview();
    }
    buttons_.clear();
    for (std::size_t index = 0; index < actions_.size(); ++index) {
        const auto& action = actions_[index];
        auto button = Button::create(ButtonType::System);
        button->setTitle(action->title(), ControlStateNormal);
        if (action->style() == AlertActionStyle::Destructive) {
            button->setTitleColor(Color::rgb(1, 0.23, 0.19), ControlStateNormal);
        }
        bool bold = action->style() == AlertActionStyle::Cancel || action == preferredAction_;
        button->titleLabel()->setFont(Font{bold ? "HelveticaNeue-Bold" : "HelveticaNeue", 17});
        button->setEnabled(action->isEnabled());
        // A weak pointer avoids the cycle controller to button to closure to controller. index is
        // the action's position in actions_.
        button->addAction(ControlEvent::TouchUpInside, [weak = weak_from_this(), index] {
            if (auto self = std::static_pointer_cast<AlertController>(weak.lock())) {
                self->userTapAction(index);
            }
        });
        buttons_.push_back(button);
        box_->addSubview(button);
    }
    layoutBox();
}

void AlertController::viewWillLayoutSubviews() {
    layoutBox();
}

void AlertController::layoutBox() {
    if (!box_) {
        return;
    }
    Rect bounds = view()->bounds();
    bool sheet = style_ == AlertControllerStyle::ActionSheet;
    bool inPopover = modalPresentationStyle() == ModalPresentationStyle::Popover;
    // For example, a sheet on a 375-point-wide screen is min(375, 414) - 16 = 359 wide, with 327
    // inside the padding.
    double width = inPopover ? popoverWidth
                   : sheet   ? std::min(bounds.width(), 414.0) - 2 * sheetMargin
                             : alertWidth;
    double inner = width - 2 * padding;
    double titleHeight = textHeight(*titleLabel_, inner);
    double messageHeight = textHeight(*messageLabel_, inner);
    // Without a title, a message or fields, the buttons start at the top with no padding.
    bool hasHeader = titleHeight > 0 || messageHeight > 0 || !textFields_.empty();
    double y = hasHeader ? padding : 0;
    titleLabel_->setFrame(Rect::make(padding, y, inner, titleHeight));
    y += titleHeight;
    messageLabel_->setFrame(Rect::make(padding, y + (messageHeight > 0 ? 4 : 0), inner, messageHeight));
    y += messageHeight + (hasHeader ? padding : 0);
    for (auto& field : textFields_) {
        field->setFrame(Rect::make(padding, y, inner, fieldHeight));
        y += fieldHeight + 4;
    }
    std::vector<std::size_t> order(actions_.size());
    for (std::size_t index = 0; index < order.size(); ++index) {
        order[index] = index;
    }
    auto isCancel = [this](std::size_t index) {
        return actions_[index]->style() == AlertActionStyle::Cancel;
    };
    // Only an alert with exactly two actions puts them side by side.
    bool sideBySide = !sheet && actions_.size() == 2;
    if (sideBySide) {
        // The cancel button moves first, to the left. Actions [OK, Cancel] in a 270-wide alert put
        // Cancel at x 0 and OK at x 135.
        std::stable_partition(order.begin(), order.end(), isCancel);
        for (std::size_t slot = 0; slot < 2; ++slot) {
            buttons_[order[slot]]->setFrame(Rect::make(double(slot) * width / 2, y, width / 2, buttonHeight));
        }
        y += buttonHeight;
    } else {
        // Stacked buttons keep their order, with cancel moved last. In a popover, the cancel
        // button is hidden with zero height.
        std::stable_partition(order.begin(), order.end(),
                              [&](std::size_t index) { return !isCancel(index); });
        for (std::size_t index : order) {
            bool shown = !(inPopover && isCancel(index));
            buttons_[index]->setHidden(!shown);
            buttons_[index]->setFrame(Rect::make(0, y, width, shown ? buttonHeight : 0));
            y += shown ? buttonHeight : 0;
        }
    }
    if (inPopover) {
        // In a popover, the box fills the content, and its size is reported as the preferred
        // content size.
        setPreferredContentSize(Size{width, y});
        box_->setFrame(Rect::make(0, 0, width, y));
        return;
    }
    double x = (bounds.width() - width) / 2;
    // A sheet sits 8 points above the bottom, and an alert is centered. For example, a 200-high
    // alert on a 375x667 screen lands at x 52.5 and top 233.5.
    double top = sheet ? bounds.height() - sheetMargin - y : (bounds.height() - y) / 2;
    box_->setFrame(Rect::make(x, top, width, y));
}

}  // namespace platform
