/*
 * Builds a classic alert's numbered buttons and shows them through an alert controller. The
 * constructor and addButtonWithTitle fill buttonTitles_, whose positions are the button numbers.
 * show() turns each title into an action of a new controller, and a tap runs finish(), which drops
 * the controller and tells the delegate. Each action handler holds a strong reference to this
 * object, so the alert stays alive while shown.
 */
#include "platform/ui/AlertView.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/Window.h"

namespace platform {

AlertView::AlertView(std::optional<std::string> title, std::optional<std::string> message,
                     std::weak_ptr<AlertViewDelegate> delegate, std::optional<std::string> cancelButtonTitle,
                     std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)), delegate_(std::move(delegate)) {
    // A given cancel button takes number 0 and the others follow. With cancel "Cancel" and others
    // {"OK"}, Cancel is 0 and OK is 1.
    if (cancelButtonTitle) {
        cancelIndex_ = 0;
        buttonTitles_.push_back(*cancelButtonTitle);
    }
    for (auto& other : otherButtonTitles) {
        buttonTitles_.push_back(std::move(other));
    }
}

std::shared_ptr<AlertView> AlertView::create(std::optional<std::string> title,
                                             std::optional<std::string> message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             std::optional<std::string> cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles) {
    return std::make_shared<AlertView>(std::move(title), std::move(message), std::move(delegate),
                                       std::move(cancelButtonTitle), std::move(otherButtonTitles));
}

long AlertView::addButtonWithTitle(std::string title) {
    buttonTitles_.push_back(std::move(title));
    // The new button's number is its position, e.g. 2 after two titles.
    return long(buttonTitles_.size()) - 1;
}

std::optional<std::string> AlertView::buttonTitleAtIndex(long index) const {
    if (index < 0 || index >= long(buttonTitles_.size())) {
        return std::nullopt;
    }
    return buttonTitles_[std::size_t(index)];
}

long AlertView::firstOtherButtonIndex() const {
    // The first other button follows the cancel button. With [Cancel, OK] this gives 1; with only
    // [Cancel], 1 is past the end and -1 is returned.
    long first = cancelIndex_ == 0 ? 1 : 0;
    return first < long(buttonTitles_.size()) ? first : -1;
}

void AlertView::show() {
    auto window = Window::keyWindow();
    auto presenter = window ? window->topViewController() : nullptr;
    // Nothing happens without a key window that has a top controller, or while the alert is
    // already shown.
    if (!presenter || controller_) {
        return;
    }
    controller_ = AlertController::create(title_, message_, AlertControllerStyle::Alert);
    std::weak_ptr<AlertView> weak = weak_from_this();
    for (long index = 0; index < long(buttonTitles_.size()); ++index) {
        // cancelIndex_ is -1 without a cancel button, so then no action gets the cancel style.
        AlertActionStyle style = index == cancelIndex_ ? AlertActionStyle::Cancel : AlertActionStyle::Default;
        auto self = shared_from_this();
        controller_->addAction(
            AlertAction::create(buttonTitles_[std::size_t(index)], style,
                                [self, index](AlertAction&) { self->finish(index, true); }));
    }
    if (auto delegate = delegate_.lock()) {
        delegate->willPresentAlertView(*this);
    }
    // The completion holds only a weak reference, so it does not keep the alert alive. The
    // delegate hears of presentation only if both still exist.
    presenter->presentViewController(controller_, true, [weak] {
        auto self = weak.lock();
        auto delegate = self ? self->delegate_.lock() : nullptr;
        if (delegate) {
            delegate->didPresentAlertView(*self);
        }
    });
}

void AlertView::finish(long index, bool clicked) {
    // Resetting controller_ can release the action handlers that held the last strong references
    // to this object. keepAlive keeps it alive until the delegate calls are done.
    auto keepAlive = shared_from_this();
    controller_.reset();
    auto delegate = delegate_.lock();
    if (delegate) {
        if (clicked) {
            delegate->clickedButtonAtIndex(*this, index);
        }
        delegate->willDismissWithButtonIndex(*this, index);
        delegate->didDismissWithButtonIndex(*this, index);
    }
}

}  // namespace platform
