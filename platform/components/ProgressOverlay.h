#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace platform {

class ActivityIndicatorView;
class Label;

enum class ProgressOverlayMode { Indeterminate, Determinate, AnnularDeterminate, Text };

// A box in the middle of a view with a spinner or a progress ring, a status text and a detail
// text. While shown it covers the whole view it was added to and takes every touch meant for
// what lies beneath. Made hidden; show() and hide() switch it.
class ProgressOverlay : public View {
public:
    // How long showText() leaves its text on screen.
    static constexpr double textDuration = 2.0;
    static constexpr double animationDuration = 0.3;

    explicit ProgressOverlay(Rect frame = {});
    // An overlay the size of the view, added on top of it, not shown yet.
    static std::shared_ptr<ProgressOverlay> addedTo(const std::shared_ptr<View>& view);
    // An overlay added on top of the view and shown; it leaves the view when hidden.
    static std::shared_ptr<ProgressOverlay> showAddedTo(const std::shared_ptr<View>& view, bool animated);
    // The topmost overlay among the view's subviews that hide() has not finished, or null.
    static std::shared_ptr<ProgressOverlay> overlayFor(const View& view);
    // Hides the view's topmost overlay and takes it off the view; false when it has none.
    static bool hideFor(const View& view, bool animated);

    std::string typeName() const override { return "ProgressOverlay"; }

    ProgressOverlayMode mode() const { return mode_; }
    void setMode(ProgressOverlayMode mode);
    void setLabelText(std::string text);
    void setDetailsLabelText(std::string text);
    // 0 to 1, shown by the determinate modes. May be set from any thread.
    double progress() const { return progress_.load(); }
    void setProgress(double progress);
    void setRemovesFromSuperviewOnHide(bool removes) { removesOnHide_ = removes; }
    // Runs on the main loop after each hiding.
    void setCompletion(std::function<void()> completion) { completion_ = std::move(completion); }

    bool isShown() const { return shown_; }
    // Both cancel a hiding that hide(animated, delay) scheduled.
    void show(bool animated);
    void hide(bool animated);
    void hide(bool animated, double delay);
    // Switches to text only with the label and detail, shown until the delay has passed.
    void showText(std::string label, std::string detail = {}, double hideAfter = textDuration);
    // Shows the overlay and runs the task on a background queue; when it has returned, hides the
    // overlay on the main loop and then runs the completion there.
    void showWhileExecuting(Task task, std::function<void()> completion, bool animated);

    // Touches that reach the overlay end here.
    bool handleTap(Point location) override;
    void layoutSubviews() override;
    void draw(Canvas& canvas, Rect rect) override;
    void snapshot(nlohmann::json& node) override;

private:
    void hideThen(bool animated, std::function<void()> then);
    void cancelScheduledHide();
    bool showsRing() const;
    Size indicatorSize() const;
    void drawProgress(Canvas& canvas) const;

    ProgressOverlayMode mode_ = ProgressOverlayMode::Indeterminate;
    std::atomic<double> progress_{0};
    bool shown_ = false;
    // Set by each hiding until the next show: such an overlay is on its way out.
    bool finished_ = false;
    bool animated_ = false;
    bool removesOnHide_ = false;
    std::function<void()> completion_;
    std::shared_ptr<Timer> hideTimer_;
    double hideDelay_ = 0;
    std::shared_ptr<ActivityIndicatorView> indicator_;
    std::shared_ptr<Label> label_;
    std::shared_ptr<Label> detailsLabel_;
    Rect box_;
    Rect indicatorFrame_;
};

}  // namespace platform
