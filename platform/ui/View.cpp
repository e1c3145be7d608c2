/*
 * Implements the base view, a tree in which parents hold children strongly and children point back
 * weakly, with each view registered by id for lookup. Frame and bounds stay in step. A size change
 * resizes children by their autoresizing masks and marks layout, which the owning window runs as a
 * pass. One process-wide weak slot holds the first responder. While an animation block runs, frame
 * and alpha changes record their start value and timing. Snapshots turn the tree into JSON,
 * including drawing, running animations and gestures.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/RunningAnimations.h"
#include "platform/ui/SnapshotFormat.h"
#include "platform/ui/SnapshotImages.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

// The animation block running now, if any.
std::optional<AnimationTiming>& runningAnimation() {
    // animate saves and restores this value, so a nested block leaves the outer one running when
    // it ends.
    static std::optional<AnimationTiming> running;
    return running;
}

// Serials start at 1 and grow by one for each animate block of positive length.
long nextAnimationSerial() {
    static long serial = 0;
    return ++serial;
}

std::weak_ptr<View>& firstResponderSlot() {
    // Weak, so a destroyed view stops being first responder without any cleanup.
    static std::weak_ptr<View> slot;
    return slot;
}

// Distributes a change of the superview's extent over the flexible parts of one axis.
void resizeAxis(double& origin, double& extent, double oldTotal, double newTotal, bool flexibleLeading,
                bool flexibleExtent, bool flexibleTrailing) {
    double delta = newTotal - oldTotal;
    if (delta == 0 || !(flexibleLeading || flexibleExtent || flexibleTrailing)) {
        return;
    }
    // The trailing margin is derived, so once origin and extent move, the trailing margin takes
    // the rest implicitly.
    double trailing = oldTotal - origin - extent;
    double leadingWeight = flexibleLeading ? std::max(origin, 0.0) : 0;
    double extentWeight = flexibleExtent ? std::max(extent, 0.0) : 0;
    double trailingWeight = flexibleTrailing ? std::max(trailing, 0.0) : 0;
    // Weights share the change in proportion to the current sizes. Going from 100 to 150 with
    // origin 10, extent 30, and flexible width and right margin, the weights are 30 and 60, so the
    // width grows by 50 × 30 / 90 ≈ 16.7.
    double sum = leadingWeight + extentWeight + trailingWeight;
    // When every flexible part is empty, the change is split evenly among them. A flexible
    // trailing margin keeps its share implicitly.
    if (sum <= 0) {
        int count = int(flexibleLeading) + int(flexibleExtent) + int(flexibleTrailing);
        leadingWeight = flexibleLeading ? 1.0 / count : 0;
        extentWeight = flexibleExtent ? 1.0 / count : 0;
        sum = 1;
    }
    origin += delta * leadingWeight / sum;
    // Shrinking never leaves a negative extent.
    extent = std::max(0.0, extent + delta * extentWeight / sum);
}

// Stops at the view with no superview, so the result is in the root's bounds coordinates. Each
// step subtracts the view's bounds origin (its scroll offset) and adds its frame origin.
Point toRoot(const View* view, Point point) {
    for (const View* current = view; current;) {
        auto parent = current->superview();
        if (!parent) {
            break;
        }
        point = Point{current->frame().minX() + point.x - current->bounds().minX(),
                      current->frame().minY() + point.y - current->bounds().minY()};
        current = parent.get();
    }
    return point;
}

}  // namespace

// Registration hands out id_ before the frame is stored, and views must be made on the main
// thread.
View::View(Rect frame) : id_(ViewRegistry::registerView(this)), frame_(frame), bounds_{{0, 0}, frame.size} {
    assertMainThread();
}

View::~View() {
    ViewRegistry::unregisterView(id_);
}

std::shared_ptr<View> View::create(Rect frame) {
    return std::make_shared<View>(frame);
}

// Outside an animate block a change is immediate and drops any record. Inside a block, only the
// first change records the start value, so several changes in one block animate from the value
// held before the block.
template <typename Value>
void View::noteAnimatedChange(std::optional<Animated<Value>>& slot, const Value& before) {
    const auto& running = runningAnimation();
    if (!running) {
        slot.reset();
        return;
    }
    if (!slot || slot->timing.serial != running->serial) {
        slot = Animated<Value>{*running, before};
    }
}

// Only a real change is recorded for animation. The bounds keep their origin but take the new
// size. A pure move neither resizes children nor marks layout.
void View::setFrame(Rect frame) {
    if (frame != frame_) {
        noteAnimatedChange(frameAnimation_, frame_);
    }
    Size oldSize = bounds_.size;
    frame_ = frame;
    bounds_.size = frame.size;
    if (oldSize != frame.size) {
        resizeSubviews(oldSize);
        setNeedsLayout();
    }
}

// Unlike setFrame, this marks layout on every call, including an origin-only change such as
// scrolling, and records nothing for animation.
void View::setBounds(Rect bounds) {
    Size oldSize = bounds_.size;
    bounds_ = bounds;
    frame_.size = bounds.size;
    if (oldSize != bounds.size) {
        resizeSubviews(oldSize);
    }
    setNeedsLayout();
}

Point View::center() const {
    return Point{frame_.minX() + frame_.width() / 2, frame_.minY() + frame_.height() / 2};
}

void View::setAlpha(double alpha) {
    if (alpha != alpha_) {
        noteAnimatedChange(alphaAnimation_, alpha_);
    }
    alpha_ = alpha;
}

void View::setHidden(bool hidden) {
    hidden_ = hidden;
}

Color View::tintColor() const {
    // Walks up from this view to the first one that sets a tint, falling back to the default
    // colour.
    for (const View* view = this; view;) {
        if (view->tintColor_) {
            return *view->tintColor_;
        }
        auto parent = view->superview();
        view = parent.get();
    }
    return Color::rgb(0, 122.0 / 255, 1);
}

void View::setTintColor(std::optional<Color> color) {
    tintColor_ = color;
    // Reported even when the colour is unchanged; an empty colour returns the view to inheriting.
    tintColorDidChange();
}

void View::addSubview(const std::shared_ptr<View>& view) {
    attach(view, subviews_.size());
}

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) {
    attach(view, index);
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto found = std::find(subviews_.begin(), subviews_.end(), sibling);
    // A sibling that is not a subview places the view on top.
    attach(view, found == subviews_.end() ? subviews_.size() : std::size_t(found - subviews_.begin()) + 1);
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto found = std::find(subviews_.begin(), subviews_.end(), sibling);
    // A sibling that is not a subview places the view at the bottom.
    attach(view, found == subviews_.end() ? 0 : std::size_t(found - subviews_.begin()));
}

void View::attach(const std::shared_ptr<View>& view, std::size_t index) {
    // A null view and the view itself are ignored.
    if (!view || view.get() == this) {
        return;
    }
    // Removing the view from a list may drop its last owner, so a reference is held.
    auto keepAlive = view;
    bool sameParent = view->superview().get() == this;
    if (sameParent) {
        auto found = std::find(subviews_.begin(), subviews_.end(), view);
        std::size_t current = std::size_t(found - subviews_.begin());
        subviews_.erase(found);
        // Erasing shifted later positions down by one. Moving a from [a, b, c] to index 3 gives
        // current 0, then index 2, and the list becomes [b, c, a].
        if (index > current) {
            --index;
        }
    } else {
        // Leaving another parent sends a window notification first, while window() already returns
        // null. A second notification follows below for the new window.
        view->detachFromSuperview();
    }
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + long(index), view);
    view->superview_ = weak_from_this();
    // Relinks descendants that were added before this view was owned by a shared_ptr.
    view->adoptOrphanedSubviews();
    // Reordering within the same parent sends no move callbacks.
    if (!sameParent) {
        view->didMoveToSuperview();
        if (window()) {
            view->notifyMovedToWindow();
        }
    }
    setNeedsLayout();
}

// A child added while its parent had no owning shared_ptr got an empty weak_from_this(), so its
// link is expired. This fills such links in down the tree.
void View::adoptOrphanedSubviews() {
    for (auto& child : subviews_) {
        if (child->superview_.expired()) {
            child->superview_ = weak_from_this();
            child->adoptOrphanedSubviews();
        }
    }
}

void View::detachFromSuperview() {
    auto parent = superview_.lock();
    if (!parent) {
        return;
    }
    // Measured before unlinking, since window() climbs through the superview.
    bool hadWindow = window() != nullptr;
    auto& siblings = parent->subviews_;
    // The parent's list holds this view's strong reference, so erasing it could otherwise destroy
    // the view mid-call.
    auto keepAlive = shared_from_this();
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keepAlive), siblings.end());
    superview_.reset();
    parent->setNeedsLayout();
    // Calls didMoveToWindow through the subtree while window() now returns null.
    // didMoveToSuperview is left to the caller.
    if (hadWindow) {
        notifyMovedToWindow();
    }
}

void View::removeFromSuperview() {
    auto keepAlive = shared_from_this();
    auto responder = firstResponderSlot().lock();
    // Resigning first keeps the responder slot from naming a view that has left the tree; the
    // outcome is not checked.
    if (responder && (responder.get() == this || responder->isDescendantOf(*this))) {
        responder->resignFirstResponder();
    }
    detachFromSuperview();
    // Runs even when the view had no superview.
    didMoveToSuperview();
}

void View::notifyMovedToWindow() {
    didMoveToWindow();
    // Iterates a copy so callbacks that add or remove children do not disturb the loop.
    auto children = subviews_;
    for (auto& child : children) {
        child->notifyMovedToWindow();
    }
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    // Only a direct subview moves, and attach then reorders it without move callbacks.
    if (view && view->superview().get() == this) {
        attach(view, subviews_.size());
    }
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    if (view && view->superview().get() == this) {
        attach(view, 0);
    }
}

bool View::isDescendantOf(const View& ancestor) const {
    // Strict: a view is not its own descendant.
    for (auto parent = superview(); parent; parent = parent->superview()) {
        if (parent.get() == &ancestor) {
            return true;
        }
    }
    return false;
}

std::shared_ptr<View> View::viewWithTag(long tag) {
    // Depth-first, checking this view before its children in list order; the first match wins.
    if (tag_ == tag) {
        return shared_from_this();
    }
    for (auto& child : subviews_) {
        if (auto found = child->viewWithTag(tag)) {
            return found;
        }
    }
    return nullptr;
}

std::shared_ptr<Window> View::window() const {
    const View* current = this;
    while (current) {
        // The climb includes this view itself. The result is null when there is no Window, or when
        // the Window is not owned by a shared_ptr.
        if (auto* found = dynamic_cast<const Window*>(current)) {
            return std::static_pointer_cast<Window>(
                std::const_pointer_cast<View>(found->weak_from_this().lock()));
        }
        current = current->superview_.lock().get();
    }
    return nullptr;
}

void View::setNeedsLayout() {
    needsLayout_ = true;
    // Without a window only the flag is set, and the next layout pass that reaches this view picks
    // it up.
    if (auto owner = window()) {
        owner->scheduleLayoutPass();
    }
}

void View::setNeedsDisplay() {
    // Sets no flag and only schedules the window's pass.
    if (auto owner = window()) {
        owner->scheduleLayoutPass();
    }
}

void View::layoutIfNeeded() {
    // Any controller owning this view is told before and after the layout.
    if (needsLayout_) {
        auto controller = controller_.lock();
        if (controller) {
            controller->viewWillLayoutSubviews();
        }
        layoutSubviews();
        if (controller) {
            controller->viewDidLayoutSubviews();
        }
        // Cleared only after layoutSubviews, so setNeedsLayout calls on this view from inside that
        // pass, such as those addSubview makes, do not lay it out a second time.
        needsLayout_ = false;
    }
    // Children are visited whether or not this view needed layout.
    auto children = subviews_;
    for (auto& child : children) {
        child->layoutIfNeeded();
    }
}

Size View::sizeThatFits(Size) const {
    // By default a view fits its current size, so sizeToFit leaves it unchanged.
    return bounds_.size;
}

void View::sizeToFit() {
    Size fitting = sizeThatFits(bounds_.size);
    setFrame(Rect{frame_.origin, fitting});
}

void View::draw(Canvas&, Rect) {}

// Called after bounds_ already holds the new size. Each child's frame change may resize that
// child's own children in turn.
void View::resizeSubviews(Size oldSize) {
    for (auto& child : subviews_) {
        unsigned mask = child->autoresizingMask_;
        if (mask == AutoresizingNone) {
            continue;
        }
        Rect frame = child->frame_;
        resizeAxis(frame.origin.x, frame.size.width, oldSize.width, bounds_.width(),
                   mask & AutoresizingFlexibleLeftMargin, mask & AutoresizingFlexibleWidth,
                   mask & AutoresizingFlexibleRightMargin);
        resizeAxis(frame.origin.y, frame.size.height, oldSize.height, bounds_.height(),
                   mask & AutoresizingFlexibleTopMargin, mask & AutoresizingFlexibleHeight,
                   mask & AutoresizingFlexibleBottomMargin);
        child->setFrame(frame);
    }
}

Point View::convertPointToView(Point point, const View* view) const {
    Point inRoot = toRoot(this, point);
    // Both directions go through root coordinates, so the two views must share a root, and a null
    // view means the root itself. Transforms are not applied.
    return view ? view->convertPointFromView(inRoot, nullptr) : inRoot;
}

Point View::convertPointFromView(Point point, const View* view) const {
    Point inRoot = view ? toRoot(view, point) : point;
    Point originInRoot = toRoot(this, Point{0, 0});
    return Point{inRoot.x - originInRoot.x, inRoot.y - originInRoot.y};
}

Rect View::convertRectToView(Rect rect, const View* view) const {
    // Only the origin is converted; the size is kept.
    return Rect{convertPointToView(rect.origin, view), rect.size};
}

std::shared_ptr<View> View::hitTest(Point point) {
    // The point is in this view's bounds coordinates. A view that is hidden, nearly transparent or
    // not interactive takes no touches, and neither do its children.
    if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01 || !pointInside(point)) {
        return nullptr;
    }
    // Children are tried front to back, last added first, each with the point moved into its
    // bounds.
    for (auto child = subviews_.rbegin(); child != subviews_.rend(); ++child) {
        const View& sub = **child;
        Point inChild{point.x - sub.frame_.minX() + sub.bounds_.minX(),
                      point.y - sub.frame_.minY() + sub.bounds_.minY()};
        if (auto hit = (*child)->hitTest(inChild)) {
            return hit;
        }
    }
    // No child took the point, so this view does.
    return shared_from_this();
}

bool View::pointInside(Point point) const {
    // Edges are inclusive, so a point on maxX or maxY is inside.
    return point.x >= bounds_.minX() && point.x <= bounds_.maxX() && point.y >= bounds_.minY() &&
           point.y <= bounds_.maxY();
}

bool View::isEffectivelyHidden() const {
    // The view counts as hidden if it or any ancestor is hidden or nearly transparent.
    for (const View* view = this; view;) {
        if (view->hidden_ || view->alpha_ < 0.01) {
            return true;
        }
        auto parent = view->superview();
        view = parent.get();
    }
    return false;
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) {
        return;
    }
    // A recognizer belongs to one view. Adding it again to the same view moves it to the end
    // without duplicating it.
    if (auto previous = recognizer->view()) {
        previous->removeGestureRecognizer(recognizer);
    }
    recognizer->setView(weak_from_this());
    recognizers_.push_back(recognizer);
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto found = std::find(recognizers_.begin(), recognizers_.end(), recognizer);
    if (found != recognizers_.end()) {
        (*found)->setView({});
        recognizers_.erase(found);
    }
}

bool View::handleTap(Point) {
    return false;
}

bool View::becomeFirstResponder() {
    if (!canBecomeFirstResponder()) {
        return false;
    }
    // Already holding the slot succeeds without asking anyone.
    auto current = firstResponderSlot().lock();
    if (current.get() == this) {
        return true;
    }
    // The current responder may refuse to give up the slot, which blocks the change.
    if (current && !current->resignFirstResponder()) {
        return false;
    }
    firstResponderSlot() = weak_from_this();
    return true;
}

bool View::resignFirstResponder() {
    // Only the holder clears the slot, and the base class always agrees.
    if (isFirstResponder()) {
        firstResponderSlot().reset();
    }
    return true;
}

bool View::isFirstResponder() const {
    return firstResponderSlot().lock().get() == this;
}

std::shared_ptr<View> View::currentFirstResponder() {
    return firstResponderSlot().lock();
}

bool View::endEditing(bool force) {
    auto responder = firstResponderSlot().lock();
    // There is nothing to end when the responder is neither this view nor inside it.
    if (!responder || (responder.get() != this && !responder->isDescendantOf(*this))) {
        return true;
    }
    bool resigned = responder->resignFirstResponder();
    // With force, the slot is cleared even though the responder refused.
    if (!resigned && force) {
        firstResponderSlot().reset();
        return true;
    }
    return resigned;
}

void View::animate(double duration, const std::function<void()>& animations,
                   std::function<void(bool)> completion) {
    animate(duration, 0, animations, std::move(completion));
}

void View::animate(double duration, double delay, const std::function<void()>& animations,
                   std::function<void(bool)> completion) {
    // A negative delay or duration counts as zero. A block of zero length installs no timing, so
    // its changes join an enclosing block or apply at once.
    const double lasts = std::max(0.0, delay) + std::max(0.0, duration);
    if (animations) {
        auto& running = runningAnimation();
        const auto enclosing = running;
        if (lasts > 0) {
            const Date now = Clock::now();
            // While RunningAnimations::isAnswering() is true the shown time stays empty, and
            // snapshotAnimations stamps it at the first snapshot.
            const auto shownFrom = RunningAnimations::isAnswering() ? std::nullopt : std::optional(now);
            running = AnimationTiming{nextAnimationSerial(), duration, delay, shownFrom};
            RunningAnimations::started(running->serial, now.addingSeconds(lasts));
        }
        animations();
        // The enclosing timing comes back even when nothing new was installed.
        running = enclosing;
    }
    if (!completion) {
        return;
    }
    // The completion always runs later on the main run loop, with true, even without animations.
    // It never runs inside this call.
    RunLoop::main().post([completion = std::move(completion)] { completion(true); });
}

nlohmann::json View::snapshotTree() {
    nlohmann::json node = {{"id", id_}, {"type", typeName()}, {"frame", SnapshotFormat::rect(frame_)}};
    if (auto controller = controller_.lock()) {
        node["controller"] = controller->className();
    }
    if (hidden_) {
        node["hidden"] = true;
    }
    snapshot(node);
    // A hidden view keeps its own properties but lists no children at all.
    if (!hidden_) {
        nlohmann::json children = nlohmann::json::array();
        snapshotChildren(children);
        node["children"] = std::move(children);
    }
    return node;
}

void View::snapshotAnimations(nlohmann::json& node) {
    const Date now = Clock::now();
    nlohmann::json running = nlohmann::json::array();
    auto add = [&](AnimationTiming& timing, const char* property, nlohmann::json from) {
        // The first snapshot that shows the animation fixes its start, unless
        // RunningAnimations::isAnswering() is true.
        if (!timing.shownFrom && !RunningAnimations::isAnswering()) {
            timing.shownFrom = now;
        }
        running.push_back({{"serial", timing.serial},
                           {"property", property},
                           {"from", std::move(from)},
                           {"duration", timing.duration},
                           {"delay", timing.delay},
                           {"elapsed", timing.elapsedAt(now)}});
    };
    // Only animations still running now are reported.
    if (frameAnimation_ && frameAnimation_->timing.runsAt(now)) {
        add(frameAnimation_->timing, "frame", SnapshotFormat::rect(frameAnimation_->from));
    }
    if (alphaAnimation_ && alphaAnimation_->timing.runsAt(now)) {
        add(alphaAnimation_->timing, "alpha", alphaAnimation_->from);
    }
    if (!running.empty()) {
        node["viewAnimations"] = std::move(running);
    }
}

void View::snapshot(nlohmann::json& node) {
    snapshotAnimations(node);
    // Properties at their default values are left out of the node.
    if (backgroundColor_) {
        node["backgroundColor"] = SnapshotFormat::color(*backgroundColor_);
    }
    if (alpha_ != 1) {
        node["alpha"] = alpha_;
    }
    if (bounds_.origin != Point{}) {
        node["contentOffset"] = SnapshotFormat::point(bounds_.origin);
    }
    if (cornerRadius_ > 0) {
        node["cornerRadius"] = cornerRadius_;
    }
    if (borderWidth_ > 0) {
        node["border"] = {{"width", borderWidth_}, {"color", SnapshotFormat::color(borderColor_)}};
    }
    if (shadow_.opacity > 0) {
        node["shadow"] = {{"color", SnapshotFormat::color(shadow_.color)},
                          {"offset", SnapshotFormat::size(shadow_.offset)},
                          {"radius", shadow_.radius},
                          {"opacity", shadow_.opacity}};
    }
    if (clipsToBounds_) {
        node["clipsToBounds"] = true;
    }
    if (!transform_.isIdentity()) {
        node["transform"] = {{"scale", {transform_.scaleX, transform_.scaleY}},
                             {"rotation", transform_.rotation},
                             {"translation", {transform_.translateX, transform_.translateY}}};
    }
    if (tag_ != 0) {
        node["tag"] = tag_;
    }
    if (!userInteractionEnabled_) {
        node["userInteractionEnabled"] = false;
    }
    if (!accessibilityIdentifier_.empty()) {
        node["accessibilityIdentifier"] = accessibilityIdentifier_;
    }
    if (!accessibilityLabel_.empty()) {
        node["accessibilityLabel"] = accessibilityLabel_;
    }
    // The view draws into a fresh canvas. Any images it uses are registered with SnapshotImages,
    // and the drawing is kept only when something was drawn.
    Canvas canvas;
    draw(canvas, bounds_);
    if (!canvas.isEmpty()) {
        for (const Image& image : canvas.images()) {
            SnapshotImages::reference(image);
        }
        node["drawing"] = canvas.toJson();
    }
    if (!recognizers_.empty()) {
        nlohmann::json gestures = nlohmann::json::array();
        for (auto& recognizer : recognizers_) {
            gestures.push_back(recognizer->kind());
        }
        node["gestures"] = std::move(gestures);
    }
}

void View::snapshotChildren(nlohmann::json& children) {
    // Children go out in list order, back to front, so later nodes lie on top.
    for (auto& child : subviews_) {
        children.push_back(child->snapshotTree());
    }
}

}  // namespace platform
