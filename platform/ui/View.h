#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/AffineTransform.h"
#include "platform/ui/ViewRegistry.h"

namespace platform {

class Canvas;
class GestureRecognizer;
class ViewController;
class Window;

enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1 << 0,
    AutoresizingFlexibleWidth = 1 << 1,
    AutoresizingFlexibleRightMargin = 1 << 2,
    AutoresizingFlexibleTopMargin = 1 << 3,
    AutoresizingFlexibleHeight = 1 << 4,
    AutoresizingFlexibleBottomMargin = 1 << 5,
};

enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};

struct Shadow {
    Color color = Color::white(0);
    Size offset{0, -3};
    double radius = 3;
    double opacity = 0;
    bool operator==(const Shadow&) const = default;
};

// When the page draws an animation of the view (its delay, then its duration, from its start, or
// for one started while an event is answered from the first tree taken after that), and which one
// it is, so the page plays each animation once.
struct AnimationTiming {
    long serial = 0;
    double duration = 0;
    double delay = 0;
    std::optional<Date> shownFrom;
    double elapsedAt(Date now) const { return shownFrom ? now.secondsSince(*shownFrom) : 0; }
    bool runsAt(Date now) const { return elapsedAt(now) < delay + duration; }
};

// The retained view: a rectangle in points in its superview, with its subviews. Views are
// shared_ptr (use create() or std::make_shared); the superview reference is weak.
class View : public std::enable_shared_from_this<View> {
public:
    explicit View(Rect frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    static std::shared_ptr<View> create(Rect frame = {});

    ViewId id() const { return id_; }
    // The class name shown as "type" in the view tree.
    virtual std::string typeName() const { return "View"; }

    // Geometry. The bounds' origin is the scroll offset of the content.
    Rect frame() const { return frame_; }
    virtual void setFrame(Rect frame);
    Rect bounds() const { return bounds_; }
    virtual void setBounds(Rect bounds);
    Point center() const;
    const AffineTransform& transform() const { return transform_; }
    void setTransform(const AffineTransform& transform) { transform_ = transform; }

    // Appearance.
    const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
    virtual void setBackgroundColor(std::optional<Color> color) { backgroundColor_ = color; }
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    bool isHidden() const { return hidden_; }
    virtual void setHidden(bool hidden);
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips) { clipsToBounds_ = clips; }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) { cornerRadius_ = radius; }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width) { borderWidth_ = width; }
    const Color& borderColor() const { return borderColor_; }
    void setBorderColor(Color color) { borderColor_ = color; }
    const Shadow& shadow() const { return shadow_; }
    void setShadow(const Shadow& shadow) { shadow_ = shadow; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }
    // The tint: own colour, else inherited from the superview chain, else the default blue.
    Color tintColor() const;
    const std::optional<Color>& ownTintColor() const { return tintColor_; }
    virtual void setTintColor(std::optional<Color> color);
    virtual void tintColorDidChange() {}

    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    // Names for tests and the page ("back" marks a navigation bar's back button).
    void setAccessibilityIdentifier(std::string identifier) {
        accessibilityIdentifier_ = std::move(identifier);
    }
    void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }

    // Hierarchy.
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    bool isDescendantOf(const View& ancestor) const;
    std::shared_ptr<View> viewWithTag(long tag);
    // The controller whose view this is, or null.
    std::shared_ptr<ViewController> viewController() const { return controller_.lock(); }
    void setViewController(std::weak_ptr<ViewController> controller) { controller_ = std::move(controller); }
    // The window that holds the view, or null.
    std::shared_ptr<Window> window() const;
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}

    // Layout.
    void setNeedsLayout();
    void layoutIfNeeded();
    bool needsLayout() const { return needsLayout_; }
    virtual void layoutSubviews() {}
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();
    // Drawing is recorded anew at every snapshot; this asks the window for a pass.
    void setNeedsDisplay();

    // Custom drawing into a display list in own coordinates; rect is the bounds. The tree
    // carries what it records as the node's "drawing".
    virtual void draw(Canvas& canvas, Rect rect);
    // What the view's class shows (text, picture), drawn when a picture of the view is made;
    // subviews and draw() are drawn by ViewRenderer.
    virtual void renderContent(Canvas&) {}

    // Coordinates.
    Point convertPointToView(Point point, const View* view) const;
    Point convertPointFromView(Point point, const View* view) const;
    Rect convertRectToView(Rect rect, const View* view) const;
    // The deepest visible, interactive view under the point (in own coordinates).
    virtual std::shared_ptr<View> hitTest(Point point);
    virtual bool pointInside(Point point) const;
    // Hidden itself or through an ancestor, or fully transparent.
    bool isEffectivelyHidden() const;

    // Gestures and touches.
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }
    // A completed touch at a point in own coordinates; true when handled. The default passes.
    virtual bool handleTap(Point location);

    // First responder (text input).
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static std::shared_ptr<View> currentFirstResponder();
    // Resigns the first responder inside this view's subtree.
    bool endEditing(bool force);

    // Animations apply their end state at once, as the platform's model values; the tree tells
    // the page where each animated frame and alpha came from while the animation runs, so it can
    // play the change. The completion runs on the next main-loop turn.
    static void animate(double duration, const std::function<void()>& animations,
                        std::function<void(bool)> completion = {});
    static void animate(double duration, double delay, const std::function<void()>& animations,
                        std::function<void(bool)> completion);

    // The view tree: a node with id, type, frame, state, own properties and children.
    nlohmann::json snapshotTree();
    // Adds this view's own properties to its node.
    virtual void snapshot(nlohmann::json& node);

protected:
    // Children of the node; the default is the subviews in order.
    virtual void snapshotChildren(nlohmann::json& children);

private:
    void attach(const std::shared_ptr<View>& view, std::size_t index);
    void detachFromSuperview();
    void resizeSubviews(Size oldSize);
    void notifyMovedToWindow();
    // Links the subviews added while this view had no owner yet (in a constructor) back to it.
    void adoptOrphanedSubviews();
    void snapshotAnimations(nlohmann::json& node);

    template <typename Value>
    struct Animated {
        AnimationTiming timing;
        Value from;
    };
    // Keeps the value before the first change the running animation block makes to it.
    template <typename Value>
    static void noteAnimatedChange(std::optional<Animated<Value>>& slot, const Value& before);

    ViewId id_;
    Rect frame_;
    Rect bounds_;
    AffineTransform transform_;
    std::optional<Color> backgroundColor_;
    double alpha_ = 1;
    bool hidden_ = false;
    bool clipsToBounds_ = false;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    Color borderColor_ = Color::white(0);
    Shadow shadow_;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    std::optional<Color> tintColor_;
    bool userInteractionEnabled_ = true;
    long tag_ = 0;
    std::string accessibilityIdentifier_;
    std::string accessibilityLabel_;
    unsigned autoresizingMask_ = AutoresizingNone;
    bool needsLayout_ = true;
    std::weak_ptr<View> superview_;
    std::weak_ptr<ViewController> controller_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    std::optional<Animated<Rect>> frameAnimation_;
    std::optional<Animated<double>> alphaAnimation_;
};

}  // namespace platform
