/*
 * Draws and drives a coach-mark overlay. The view starts hidden; start() or startOnce() picks mark
 * 0, and each tap moves index_ on through showMark() until cleanup() hides the overlay and removes
 * it on a later main-loop turn. showMark only sets the caption text and asks for layout.
 * layoutSubviews then sizes the caption with fitted(), places it with placeCaption() and the arrow
 * with placeArrow(), and draw() fills the dim mask with the mark's cut-out and strokes the stored
 * arrow. index_ is the shared state: while it is empty, nothing of a mark is laid out, drawn or
 * snapshotted.
 */
#include "platform/components/CoachMarks.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

#include "platform/components/CoachMarksDelegate.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SnapshotFormat.h"

namespace platform {

namespace {

// The arrow stops this far short of both the caption and the cut-out.
constexpr double arrowInset = 3;
// Length of each arrowhead stroke, and the line width of the whole arrow.
constexpr double arrowHead = 8;
constexpr double arrowWidth = 2;
// The continue label's height, and the distance of its bottom edge above the overlay's bottom.
constexpr double continueHeight = 30;
constexpr double continueBottom = 40;
// Least width and the height of the skip button, which sits flush in the bottom-right corner.
constexpr double skipWidth = 70;
constexpr double skipHeight = 30;
// Corner radius of the RoundedRect cut-out, reduced in addRoundedCutout for small marks.
constexpr double cutoutRadius = 5;
// Control points of a quarter ellipse drawn with one cubic curve.
constexpr double kappa = 0.5522847498;

// The cut-outs run anticlockwise inside the clockwise outline of the mask, so the non-zero fill
// leaves them out.
void addRectangleCutout(Canvas& canvas, Rect rect) {
    canvas.moveTo(rect.minX(), rect.minY());
    canvas.lineTo(rect.minX(), rect.maxY());
    canvas.lineTo(rect.maxX(), rect.maxY());
    canvas.lineTo(rect.maxX(), rect.minY());
    canvas.closePath();
}

// The radius is clamped to half the shorter side so that opposite corners cannot overlap: a 40 by
// 8 mark gets r = 4 instead of 5. The corners are visited top-left, bottom-left, bottom-right,
// top-right, the same turning as addRectangleCutout.
void addRoundedCutout(Canvas& canvas, Rect rect, double radius) {
    double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    constexpr double pi = std::numbers::pi;
    canvas.moveTo(rect.minX() + r, rect.minY());
    canvas.addArc(rect.minX() + r, rect.minY() + r, r, -pi / 2, pi, false);
    canvas.addArc(rect.minX() + r, rect.maxY() - r, r, pi, pi / 2, false);
    canvas.addArc(rect.maxX() - r, rect.maxY() - r, r, pi / 2, 0, false);
    canvas.addArc(rect.maxX() - r, rect.minY() + r, r, 0, -pi / 2, false);
    canvas.closePath();
}

// Four cubic curves run from the right middle through top, left and bottom back to the start, the
// same turning as the other cut-outs. Each control point lies kappa of the half axis away from its
// end point: for a 100 by 60 mark, dx is about 27.6 and dy about 16.6.
void addOvalCutout(Canvas& canvas, Rect rect) {
    double midX = rect.minX() + rect.width() / 2;
    double midY = rect.minY() + rect.height() / 2;
    double dx = kappa * rect.width() / 2;
    double dy = kappa * rect.height() / 2;
    canvas.moveTo(rect.maxX(), midY);
    canvas.curveTo(rect.maxX(), midY - dy, midX + dx, rect.minY(), midX, rect.minY());
    canvas.curveTo(midX - dx, rect.minY(), rect.minX(), midY - dy, rect.minX(), midY);
    canvas.curveTo(rect.minX(), midY + dy, midX - dx, rect.maxY(), midX, rect.maxY());
    canvas.curveTo(midX + dx, rect.maxY(), rect.maxX(), midY + dy, rect.maxX(), midY);
    canvas.closePath();
}

// Empty text or no room (a limit of zero or less) gives a zero size, so the caption collapses
// instead of being measured against a negative width. Otherwise the label is measured with
// practically unbounded height. The width is rounded up and capped at maxWidth, and the height is
// rounded up: a fit of 120.3 by 40.2 becomes 121 by 41.
Size fitted(const Label& label, double maxWidth) {
    if (label.text().empty() || maxWidth <= 0) {
        return {};
    }
    Size size = label.sizeThatFits(Size{maxWidth, 1e6});
    return Size{std::min(std::ceil(size.width), maxWidth), std::ceil(size.height)};
}

// Rectangle, and any value outside the enum, falls through to "rectangle".
const char* shapeName(CoachMarkShape shape) {
    switch (shape) {
        case CoachMarkShape::RoundedRect:
            return "roundedRect";
        case CoachMarkShape::Oval:
            return "oval";
        case CoachMarkShape::Rectangle:
            break;
    }
    return "rectangle";
}

// The caption and the continue label share this look; only the font size differs.
std::shared_ptr<Label> whiteLabel(double fontSize) {
    auto label = Label::create();
    label->setFont(Font{"HelveticaNeue", fontSize});
    label->setTextColor(Color::white(1));
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    return label;
}

}  // namespace

CoachMarks::CoachMarks(Rect frame, std::vector<CoachMark> marks)
    : View(frame),
      marks_(std::move(marks)),
      caption_(whiteLabel(15)),
      continueLabel_(whiteLabel(13)),
      skipButton_(Button::create(ButtonType::Custom)) {
    // Hidden until start() shows the first mark, so adding the overlay to a screen shows nothing
    // by itself.
    setHidden(true);
    continueLabel_->setText(LocalizedSystem("Tap to continue"));
    continueLabel_->setBackgroundColor(Color::white(0, 0.3));
    skipButton_->setTitle(LocalizedSystem("Skip"), ControlStateNormal);
    skipButton_->setTitleColor(Color::white(1), ControlStateNormal);
}

std::shared_ptr<CoachMarks> CoachMarks::create(Rect frame, std::vector<CoachMark> marks) {
    return std::make_shared<CoachMarks>(frame, std::move(marks));
}

void CoachMarks::setEnableSkipButton(bool enable) {
    enableSkipButton_ = enable;
    setNeedsLayout();
}

void CoachMarks::setEnableContinueLabel(bool enable) {
    enableContinueLabel_ = enable;
    setNeedsLayout();
}

Rect CoachMarks::captionFrame() const {
    return caption_->frame();
}

// With no marks the overlay goes straight to cleanup, so it still leaves its superview and the
// delegate is still told.
void CoachMarks::start() {
    if (marks_.empty()) {
        cleanup();
        return;
    }
    setHidden(false);
    showMark(0);
}

// The flag is written and synchronized before the marks show, so a later call with this key finds
// it set even if the marks are never finished. When the flag is already set, the overlay removes
// itself without cleanup(), so the delegate is not told.
bool CoachMarks::startOnce(const std::string& key) {
    auto& defaults = UserDefaults::standardUserDefaults();
    if (defaults.boolForKey(key)) {
        removeFromSuperview();
        return false;
    }
    defaults.setBool(key, true);
    defaults.synchronize();
    start();
    return true;
}

void CoachMarks::next() {
    // Before start() and after cleanup(), index_ is empty, so a tap then does nothing.
    if (!index_) {
        return;
    }
    // Example: with three marks, a tap on mark 2 tests 3 < 3, which is false, so the overlay ends.
    if (*index_ + 1 < marks_.size()) {
        showMark(*index_ + 1);
    } else {
        cleanup();
    }
}

void CoachMarks::cleanup() {
    // The guard lets cleanup run only once: a tap after the skip button, or a second call, neither
    // hides the overlay again nor tells the delegate twice.
    if (cleanedUp_) {
        return;
    }
    cleanedUp_ = true;
    // Clearing index_ stops layout, draw and snapshot from using a mark at once, before the
    // removal happens.
    index_.reset();
    setHidden(true);
    // The closure holds a strong pointer, so the overlay lives until the posted removal even when
    // its superview held the last reference. shared_from_this needs the overlay to be owned by a
    // shared_ptr, as create() makes it.
    RunLoop::main().post([self = std::static_pointer_cast<CoachMarks>(shared_from_this())] {
        self->removeFromSuperview();
        if (auto delegate = self->delegate_.lock()) {
            delegate->coachMarksViewDidCleanup(*self);
        }
    });
}

// The index must be below marks_.size(); start and next check this. Only the index and the text
// change here; the caption frame and the arrow for the new mark are computed in layoutSubviews.
void CoachMarks::showMark(std::size_t index) {
    index_ = index;
    caption_->setText(marks_[index].caption);
    setNeedsLayout();
}

// Every tap is taken wherever it lands, including inside the cut-out, and it only advances; the
// skip button ends the overlay through its own action.
bool CoachMarks::handleTap(Point) {
    next();
    return true;
}

// Left and Right centre the caption vertically on the mark, gap away from its side. Below and
// Above share the horizontal rule taken from the alignment. Below falls back to above the mark
// when the caption would pass the bottom, while Above is placed above with no check. Example:
// height 600, mark maxY 500, gap 10, caption 100 tall: 610 > 600, so y = minY - 110.
Rect CoachMarks::placeCaption(const CoachMark& mark, Size size) const {
    const Rect& cutout = mark.rect;
    double gap = mark.showArrow ? arrowGap : captionGap;
    double midY = cutout.minY() + cutout.height() / 2;
    switch (mark.position) {
        case CoachMarkPosition::Left:
            return Rect::make(cutout.minX() - gap - size.width, midY - size.height / 2, size.width,
                              size.height);
        case CoachMarkPosition::Right:
            return Rect::make(cutout.maxX() + gap, midY - size.height / 2, size.width, size.height);
        case CoachMarkPosition::Below:
        case CoachMarkPosition::Above:
            break;
    }
    double x = mark.alignment == CoachMarkAlignment::Left    ? captionMargin
               : mark.alignment == CoachMarkAlignment::Right ? bounds().width() - captionMargin - size.width
                                                             : (bounds().width() - size.width) / 2;
    double below = cutout.maxY() + gap;
    bool fitsBelow = below + size.height <= bounds().height();
    double y =
        mark.position == CoachMarkPosition::Below && fitsBelow ? below : cutout.minY() - gap - size.height;
    return Rect::make(x, y, size.width, size.height);
}

// The arrow is recomputed at each layout and dropped when the mark has none. Horizontal separation
// is tested first, so a caption fully left or right of the mark gets a horizontal arrow at the
// mark's middle height. Otherwise the arrow runs vertically at the mark's middle x: from below
// when the caption starts under the mark, and from above in every other case.
void CoachMarks::placeArrow(const CoachMark& mark, Rect caption) {
    arrow_.reset();
    if (!mark.showArrow) {
        return;
    }
    const Rect& cutout = mark.rect;
    double midX = cutout.minX() + cutout.width() / 2;
    double midY = cutout.minY() + cutout.height() / 2;
    if (caption.maxX() <= cutout.minX()) {
        arrow_ = {Point{caption.maxX() + arrowInset, midY}, Point{cutout.minX() - arrowInset, midY}};
    } else if (caption.minX() >= cutout.maxX()) {
        arrow_ = {Point{caption.minX() - arrowInset, midY}, Point{cutout.maxX() + arrowInset, midY}};
    } else if (caption.minY() >= cutout.maxY()) {
        arrow_ = {Point{midX, caption.minY() - arrowInset}, Point{midX, cutout.maxY() + arrowInset}};
    } else {
        arrow_ = {Point{midX, caption.maxY() + arrowInset}, Point{midX, cutout.minY() - arrowInset}};
    }
}

void CoachMarks::layoutSubviews() {
    // Subviews are added on the first layout only, detected by the skip button not yet having this
    // view as its superview. The button's action holds a weak pointer so that it does not keep the
    // overlay alive.
    if (skipButton_->superview().get() != this) {
        addSubview(caption_);
        addSubview(continueLabel_);
        addSubview(skipButton_);
        skipButton_->addAction(ControlEvent::TouchUpInside, [weak = weak_from_this()] {
            if (auto self = std::static_pointer_cast<CoachMarks>(weak.lock())) {
                self->cleanup();
            }
        });
    }
    Rect area = bounds();
    // index_ == 0u is false while index_ is empty, so the continue label shows only on the first
    // mark, and only when enabled.
    continueLabel_->setHidden(!(enableContinueLabel_ && index_ == 0u));
    continueLabel_->setFrame(
        Rect::make(0, area.height() - continueBottom - continueHeight, area.width(), continueHeight));
    skipButton_->setHidden(!enableSkipButton_);
    // Wider where a language's title needs more room.
    const double skipFittedWidth = std::max(skipWidth, skipButton_->sizeThatFits(area.size).width);
    skipButton_->setFrame(
        Rect::make(area.width() - skipFittedWidth, area.height() - skipHeight, skipFittedWidth, skipHeight));
    if (!index_) {
        return;
    }
    const CoachMark& mark = marks_[*index_];
    double gap = mark.showArrow ? arrowGap : captionGap;
    // The caption width limit is the room beside the mark for Left and Right, and at most
    // maxCaptionWidth otherwise. Example: width 375 and a Left mark with minX 200 and an arrow
    // give 200 - 30 - 5 = 165.
    double limit = mark.position == CoachMarkPosition::Left ? mark.rect.minX() - gap - captionMargin
                   : mark.position == CoachMarkPosition::Right
                       ? area.width() - mark.rect.maxX() - gap - captionMargin
                       : std::min(maxCaptionWidth, area.width() - 2 * captionMargin);
    Rect caption = placeCaption(mark, fitted(*caption_, limit));
    caption_->setFrame(caption);
    placeArrow(mark, caption);
}

// The outline and the cut-out go into one path that is filled once, which is what leaves the
// cut-out bright; the outline follows the rect being drawn. The arrow is stroked afterwards so it
// stays on top of the dim.
void CoachMarks::draw(Canvas& canvas, Rect rect) {
    if (!index_) {
        return;
    }
    const CoachMark& mark = marks_[*index_];
    canvas.setFillColor(Color::white(0, 0.65));
    canvas.beginPath();
    canvas.moveTo(rect.minX(), rect.minY());
    canvas.lineTo(rect.maxX(), rect.minY());
    canvas.lineTo(rect.maxX(), rect.maxY());
    canvas.lineTo(rect.minX(), rect.maxY());
    canvas.closePath();
    switch (mark.shape) {
        case CoachMarkShape::RoundedRect:
            addRoundedCutout(canvas, mark.rect, cutoutRadius);
            break;
        case CoachMarkShape::Oval:
            addOvalCutout(canvas, mark.rect);
            break;
        case CoachMarkShape::Rectangle:
            addRectangleCutout(canvas, mark.rect);
            break;
    }
    canvas.fill();
    drawArrow(canvas);
}

// The head is two strokes, each arrowHead long, 30 degrees either side of the shaft, meeting at
// the tip. Example: an arrow pointing right (angle 0) has its stroke ends at about (to.x - 6.93,
// to.y ± 4).
void CoachMarks::drawArrow(Canvas& canvas) const {
    if (!arrow_) {
        return;
    }
    auto [from, to] = *arrow_;
    double angle = std::atan2(to.y - from.y, to.x - from.x);
    constexpr double spread = std::numbers::pi / 6;
    canvas.setStrokeColor(Color::white(1));
    canvas.setLineWidth(arrowWidth);
    canvas.setLineCap(LineCap::Round);
    canvas.beginPath();
    canvas.moveTo(from.x, from.y);
    canvas.lineTo(to.x, to.y);
    canvas.moveTo(to.x - arrowHead * std::cos(angle - spread), to.y - arrowHead * std::sin(angle - spread));
    canvas.lineTo(to.x, to.y);
    canvas.lineTo(to.x - arrowHead * std::cos(angle + spread), to.y - arrowHead * std::sin(angle + spread));
    canvas.stroke();
}

// The mark fields are added only while a mark is shown.
void CoachMarks::snapshot(nlohmann::json& node) {
    View::snapshot(node);
    if (!index_) {
        return;
    }
    const CoachMark& mark = marks_[*index_];
    node["markIndex"] = *index_;
    node["cutout"] = SnapshotFormat::rect(mark.rect);
    node["shape"] = shapeName(mark.shape);
}

}  // namespace platform
