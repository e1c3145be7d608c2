/*
 * A modal progress overlay laid over a view's bounds: it draws a dark rounded box in its centre
 * holding a spinner or progress ring, a label and a detail label stacked vertically. The overlay
 * starts hidden. show and hideThen change shown_ and finished_; hideThen posts removal and
 * callbacks to the main loop. A delayed hide is a timer that any later show or hide cancels.
 * setProgress stores the value atomically and asks for a redraw on the main thread from any
 * thread. The static helpers find the topmost unfinished overlay among a view's subviews.
 */
#include "platform/components/ProgressOverlay.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>
#include <vector>

#include "platform/foundation/DispatchQueue.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"

namespace platform {

namespace {

constexpr double margin = 20;
constexpr double spacing = 4;
constexpr double indicatorSide = 37;
constexpr double ringWidth = 3;
constexpr double boxCornerRadius = 10;

// Opaque, so that nothing of the screen beneath shows through the texts.
Color boxColor() {
    return Color::white(0.1);
}

// Empty text gives a zero size, so layout leaves that label out. The height is left open, and
// sizes are rounded up with the width capped: 212.3 becomes 213.
Size fitted(const Label& label, double maxWidth) {
    if (label.text().empty()) {
        return {};
    }
    Size size = label.sizeThatFits(Size{maxWidth, 1e6});
    return Size{std::min(std::ceil(size.width), maxWidth), std::ceil(size.height)};
}

// A child is added only if it is not already there, so repeated layouts add nothing twice.
void keepIn(View& parent, const std::shared_ptr<View>& child) {
    if (child->superview().get() != &parent) {
        parent.addSubview(child);
    }
}

std::shared_ptr<Label> whiteLabel(double fontSize) {
    auto label = Label::create();
    label->setFont(Font{"HelveticaNeue-Bold", fontSize});
    label->setTextColor(Color::white(1));
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    return label;
}

const char* modeName(ProgressOverlayMode mode) {
    switch (mode) {
        case ProgressOverlayMode::Indeterminate:
            return "indeterminate";
        case ProgressOverlayMode::Determinate:
            return "determinate";
        case ProgressOverlayMode::AnnularDeterminate:
            return "annularDeterminate";
        case ProgressOverlayMode::Text:
            break;
    }
    return "text";
}

}  // namespace

ProgressOverlay::ProgressOverlay(Rect frame)
    : View(frame),
      indicator_(ActivityIndicatorView::create(ActivityIndicatorViewStyle::WhiteLarge)),
      label_(whiteLabel(16)),
      detailsLabel_(whiteLabel(12)) {
    // The overlay stays hidden until show is called.
    setHidden(true);
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    indicator_->startAnimating();
}

// The overlay covers the view's bounds but is not shown yet.
std::shared_ptr<ProgressOverlay> ProgressOverlay::addedTo(const std::shared_ptr<View>& view) {
    auto overlay = std::make_shared<ProgressOverlay>(view->bounds());
    view->addSubview(overlay);
    return overlay;
}

std::shared_ptr<ProgressOverlay> ProgressOverlay::showAddedTo(const std::shared_ptr<View>& view,
                                                              bool animated) {
    auto overlay = addedTo(view);
    // An overlay made this way always leaves its superview when hidden.
    overlay->setRemovesFromSuperviewOnHide(true);
    overlay->show(animated);
    return overlay;
}

std::shared_ptr<ProgressOverlay> ProgressOverlay::overlayFor(const View& view) {
    const auto& subviews = view.subviews();
    // Searching from the end finds the topmost overlay; finished ones, still waiting for removal,
    // are skipped.
    for (auto subview = subviews.rbegin(); subview != subviews.rend(); ++subview) {
        auto overlay = std::dynamic_pointer_cast<ProgressOverlay>(*subview);
        if (overlay && !overlay->finished_) {
            return overlay;
        }
    }
    return nullptr;
}

bool ProgressOverlay::hideFor(const View& view, bool animated) {
    auto overlay = overlayFor(view);
    if (!overlay) {
        return false;
    }
    // hideFor always removes the overlay it hides.
    overlay->setRemovesFromSuperviewOnHide(true);
    overlay->hide(animated);
    return true;
}

void ProgressOverlay::setMode(ProgressOverlayMode mode) {
    mode_ = mode;
    // The spinner animates only in indeterminate mode; the other modes stop it.
    if (mode == ProgressOverlayMode::Indeterminate) {
        indicator_->startAnimating();
    } else {
        indicator_->stopAnimating();
    }
    setNeedsLayout();
}

void ProgressOverlay::setLabelText(std::string text) {
    label_->setText(std::move(text));
    setNeedsLayout();
}

void ProgressOverlay::setDetailsLabelText(std::string text) {
    detailsLabel_->setText(std::move(text));
    setNeedsLayout();
}

void ProgressOverlay::setProgress(double progress) {
    // The value is clamped to 0..1, so 1.5 becomes 1 and -0.2 becomes 0. The atomic store lets
    // other threads set it.
    progress_.store(std::clamp(progress, 0.0, 1.0));
    if (RunLoop::main().isMainThread()) {
        setNeedsDisplay();
        return;
    }
    // Off the main thread, the redraw is posted with a weak reference, so a pending redraw does
    // not keep the overlay alive.
    DispatchQueue::main([weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->setNeedsDisplay();
        }
    });
}

void ProgressOverlay::show(bool animated) {
    // A pending delayed hide is cancelled, so an earlier timer cannot hide this new showing.
    cancelScheduledHide();
    shown_ = true;
    // Clearing finished_ makes overlayFor find the overlay again.
    finished_ = false;
    animated_ = animated;
    setHidden(false);
    setNeedsLayout();
}

void ProgressOverlay::hide(bool animated) {
    hideThen(animated, {});
}

void ProgressOverlay::hide(bool animated, double delay) {
    cancelScheduledHide();
    hideDelay_ = delay;
    // The timer holds the overlay weakly, and its hide is the animated form without a delay.
    hideTimer_ = RunLoop::main().scheduleTimer(delay, false, [weak = weak_from_this(), animated] {
        if (auto self = std::static_pointer_cast<ProgressOverlay>(weak.lock())) {
            self->hide(animated);
        }
    });
}

void ProgressOverlay::showText(std::string label, std::string detail, double hideAfter) {
    setMode(ProgressOverlayMode::Text);
    setLabelText(std::move(label));
    setDetailsLabelText(std::move(detail));
    // An overlay that is already shown is not shown again; the text then stays until the delayed,
    // animated hide.
    if (!shown_) {
        show(false);
    }
    hide(true, hideAfter);
}

void ProgressOverlay::showWhileExecuting(Task task, std::function<void()> completion, bool animated) {
    show(animated);
    auto self = std::static_pointer_cast<ProgressOverlay>(shared_from_this());
    // The task runs on a global queue. The strong capture keeps the overlay alive until the hide
    // on the main queue.
    DispatchQueue::global(QueuePriority::Default, [self = std::move(self), task = std::move(task),
                                                   completion = std::move(completion), animated]() mutable {
        task();
        // The overlay goes back to the main thread whole, so it is never released here.
        DispatchQueue::main([self = std::move(self), completion = std::move(completion), animated]() mutable {
            // The hide runs on the main queue, and the completion follows it there.
            self->hideThen(animated, std::move(completion));
        });
    });
}

void ProgressOverlay::hideThen(bool animated, std::function<void()> then) {
    cancelScheduledHide();
    // wasShown stops completion_ from running again when an overlay that is already hidden is
    // hidden once more.
    bool wasShown = shown_;
    shown_ = false;
    finished_ = true;
    animated_ = animated;
    setHidden(true);
    // Removal and callbacks wait for the main loop. The !shown_ check keeps the overlay in place
    // if show was called in between.
    RunLoop::main().post([self = std::static_pointer_cast<ProgressOverlay>(shared_from_this()), wasShown,
                          then = std::move(then)] {
        if (self->removesOnHide_ && !self->shown_) {
            self->removeFromSuperview();
        }
        if (wasShown && self->completion_) {
            self->completion_();
        }
        if (then) {
            then();
        }
    });
}

void ProgressOverlay::cancelScheduledHide() {
    if (hideTimer_) {
        // The timer is invalidated and dropped, so a null hideTimer_ means no hide is pending,
        // which the snapshot relies on.
        hideTimer_->invalidate();
        hideTimer_.reset();
    }
}

bool ProgressOverlay::handleTap(Point) {
    // Every tap is consumed, so views beneath the overlay get none while it is present.
    return true;
}

bool ProgressOverlay::showsRing() const {
    return mode_ == ProgressOverlayMode::Determinate || mode_ == ProgressOverlayMode::AnnularDeterminate;
}

Size ProgressOverlay::indicatorSize() const {
    if (mode_ == ProgressOverlayMode::Text) {
        return {};
    }
    // Text mode has no indicator; the ring modes use a fixed 37x37 square, and indeterminate mode
    // uses the spinner's own size.
    return showsRing() ? Size{indicatorSide, indicatorSide} : indicator_->frame().size;
}

void ProgressOverlay::layoutSubviews() {
    // The children are re-added if needed on each layout.
    keepIn(*this, indicator_);
    keepIn(*this, label_);
    keepIn(*this, detailsLabel_);
    // Margins are left on both sides of the box and of the screen: 375 - 4 * 20 = 295.
    double maxWidth = std::max(0.0, bounds().width() - 4 * margin);
    std::vector<Size> parts{indicatorSize(), fitted(*label_, maxWidth), fitted(*detailsLabel_, maxWidth)};
    double width = 0;
    double height = 0;
    // Zero-height parts are skipped, and spacing goes only between parts: an indicator of 37 and a
    // label of 20 give a height of 37 + 4 + 20 = 61.
    for (const Size& part : parts) {
        if (part.height > 0) {
            width = std::max(width, part.width);
            height += (height > 0 ? spacing : 0) + part.height;
        }
    }
    // The box is centred with a margin all round: content 100 wide gives a box 140 wide.
    box_ = Rect::make((bounds().width() - width) / 2 - margin, (bounds().height() - height) / 2 - margin,
                      width + 2 * margin, height + 2 * margin);
    std::vector<Rect> frames;
    double y = box_.minY() + margin;
    for (const Size& part : parts) {
        // Each part is centred horizontally; y moves on only past parts that are present.
        frames.push_back(Rect::make((bounds().width() - part.width) / 2, y, part.width, part.height));
        if (part.height > 0) {
            y += part.height + spacing;
        }
    }
    indicatorFrame_ = frames[0];
    // The spinner keeps its own size and only takes the origin; the ring is drawn in
    // indicatorFrame_.
    indicator_->setFrame(Rect{frames[0].origin, indicator_->frame().size});
    label_->setFrame(frames[1]);
    detailsLabel_->setFrame(frames[2]);
}

void ProgressOverlay::draw(Canvas& canvas, Rect) {
    // Nothing is drawn while the overlay is not shown.
    if (!shown_) {
        return;
    }
    canvas.setFillColor(boxColor());
    canvas.beginPath();
    canvas.addRoundedRect(box_, boxCornerRadius);
    canvas.fill();
    if (showsRing()) {
        drawProgress(canvas);
    }
}

void ProgressOverlay::drawProgress(Canvas& canvas) const {
    double centerX = indicatorFrame_.minX() + indicatorFrame_.width() / 2;
    double centerY = indicatorFrame_.minY() + indicatorFrame_.height() / 2;
    // A radius of (37 - 3) / 2 = 17 keeps the 3-point stroke inside the 37-point square.
    double radius = (indicatorSide - ringWidth) / 2;
    double start = -std::numbers::pi / 2;
    // The arc starts at -pi/2; a progress of 0.25 ends it at 0, a quarter turn further on.
    double end = start + 2 * std::numbers::pi * progress();
    canvas.setLineWidth(ringWidth);
    // The annular style draws a faint full track, then the bright progress arc over it.
    if (mode_ == ProgressOverlayMode::AnnularDeterminate) {
        canvas.setStrokeColor(Color::white(1, 0.1));
        canvas.beginPath();
        canvas.addArc(centerX, centerY, radius, 0, 2 * std::numbers::pi, true);
        canvas.stroke();
        canvas.setStrokeColor(Color::white(1));
        canvas.beginPath();
        canvas.addArc(centerX, centerY, radius, start, end, true);
        canvas.stroke();
        return;
    }
    // The determinate style draws a full outline, then fills a wedge from the centre at radius 17
    // - 3 = 14, inside the outline.
    canvas.setStrokeColor(Color::white(1));
    canvas.beginPath();
    canvas.addArc(centerX, centerY, radius, 0, 2 * std::numbers::pi, true);
    canvas.stroke();
    canvas.setFillColor(Color::white(1));
    canvas.beginPath();
    canvas.moveTo(centerX, centerY);
    canvas.addArc(centerX, centerY, radius - ringWidth, start, end, true);
    canvas.closePath();
    canvas.fill();
}

void ProgressOverlay::snapshot(nlohmann::json& node) {
    View::snapshot(node);
    node["mode"] = modeName(mode_);
    if (showsRing()) {
        node["progress"] = progress();
    }
    // The animation fields appear only when the last show or hide was animated.
    if (animated_) {
        node["animated"] = true;
        node["animationDuration"] = animationDuration;
    }
    // The delay is reported only while a delayed hide is pending.
    if (hideTimer_) {
        node["duration"] = hideDelay_;
    }
}

}  // namespace platform
