/*
 * Builds and runs the row of action buttons under a peek preview. attachTo reads the preview
 * controller's actions and makes a sheet tall enough for one row per action plus margins. It pins
 * the sheet to the bottom of the preview's view and gives each row a button whose tap calls choose
 * with that row's index. layoutSubviews stacks the buttons in the same rows the height was
 * computed from. choose removes the sheet, dismisses the preview without animation and runs the
 * action once dismissal completes; detachFrom strips such sheets off a loaded preview view.
 */
#include "platform/ui/PreviewActionsView.h"

#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace platform {

namespace {

constexpr double kMargin = 8;

Color titleColor(PreviewActionStyle style) {
    // Destructive actions get their own title color; Default and Selected share the other one.
    return style == PreviewActionStyle::Destructive ? Color::rgb(1, 0.23, 0.19) : Color::rgb(0, 0.48, 1);
}

}  // namespace

PreviewActionsView::PreviewActionsView(Rect frame, std::vector<std::shared_ptr<PreviewAction>> actions,
                                       std::weak_ptr<ViewController> preview)
    : View(frame), actions_(std::move(actions)), preview_(std::move(preview)) {
    setBackgroundColor(Color::white(0, 0.25));
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
}

std::shared_ptr<PreviewActionsView> PreviewActionsView::attachTo(
    const std::shared_ptr<ViewController>& preview) {
    auto actions = preview->previewActionItems();
    if (actions.empty()) {
        return nullptr;
    }
    auto host = preview->view();
    // A top margin, then a row and a margin for each action; with two actions 8 + 2 * (57 + 8) =
    // 138 points, which is where layoutSubviews' last row plus its bottom margin ends.
    const double height = kMargin + double(actions.size()) * (rowHeight + kMargin);
    // Full width at the bottom of the host; the flexible width and top margin set in the
    // constructor keep it there when the host resizes.
    const Rect frame{{0, host->bounds().height() - height}, {host->bounds().width(), height}};
    auto sheet = std::make_shared<PreviewActionsView>(frame, std::move(actions), preview);
    // The actions were moved into the sheet, so the loop reads them back from sheet->actions_.
    for (std::size_t index = 0; index < sheet->actions_.size(); ++index) {
        auto button = Button::create(ButtonType::System);
        button->setTitle(sheet->actions_[index]->title(), ControlStateNormal);
        button->setTitleColor(titleColor(sheet->actions_[index]->style()), ControlStateNormal);
        button->titleLabel()->setFont(Font{"HelveticaNeue", 20});
        button->setBackgroundColor(Color::white(0.97));
        button->setCornerRadius(13);
        // The sheet owns the button, so the handler holds the sheet only weakly and does nothing
        // once the sheet is gone.
        button->addAction(ControlEvent::TouchUpInside, [weak = std::weak_ptr(sheet), index] {
            if (auto self = weak.lock()) {
                self->choose(index);
            }
        });
        sheet->buttons_.push_back(button);
        sheet->addSubview(button);
    }
    host->addSubview(sheet);
    return sheet;
}

void PreviewActionsView::detachFrom(ViewController& preview) {
    // With no loaded view there is no sheet to remove, and the preview's view is not touched.
    if (!preview.isViewLoaded()) {
        return;
    }
    // Iterates over a copy because removeFromSuperview changes the subview list being walked.
    for (auto& child : std::vector<std::shared_ptr<View>>(preview.view()->subviews())) {
        if (std::dynamic_pointer_cast<PreviewActionsView>(child)) {
            child->removeFromSuperview();
        }
    }
}

std::shared_ptr<Button> PreviewActionsView::buttonForAction(std::size_t index) const {
    // An index past the buttons gives null instead of failing.
    return index < buttons_.size() ? buttons_[index] : nullptr;
}

void PreviewActionsView::layoutSubviews() {
    double y = kMargin;
    for (auto& button : buttons_) {
        button->setFrame(Rect{{kMargin, y}, {bounds().width() - 2 * kMargin, rowHeight}});
        y += rowHeight + kMargin;
    }
}

void PreviewActionsView::choose(std::size_t index) {
    auto preview = preview_.lock();
    if (!preview || index >= actions_.size()) {
        return;
    }
    // The completion below holds its own references to the action and the preview, so both outlive
    // the sheet being removed here.
    auto action = actions_[index];
    removeFromSuperview();
    // The handler runs in the dismissal's completion, so it sees the preview already closed, as
    // PreviewAction promises.
    preview->dismissViewController(false, [action, preview] { action->perform(*preview); });
}

}  // namespace platform
