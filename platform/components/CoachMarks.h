#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/components/CoachMark.h"
#include "platform/ui/View.h"

namespace platform {

class Button;
class CoachMarksDelegate;
class Label;

// Darkens a screen except for a cut-out around one marked rectangle at a time and shows that
// mark's caption beside it, optionally with an arrow. A tap anywhere moves to the next mark;
// after the last (or the skip button) the overlay leaves its superview. Made hidden: start()
// shows the first mark. While shown it takes every touch meant for what lies beneath.
class CoachMarks : public View {
public:
    static constexpr double captionMargin = 5;
    static constexpr double captionGap = 10;
    static constexpr double arrowGap = 30;
    static constexpr double maxCaptionWidth = 300;

    CoachMarks(Rect frame, std::vector<CoachMark> marks);
    static std::shared_ptr<CoachMarks> create(Rect frame, std::vector<CoachMark> marks);
    std::string typeName() const override { return "CoachMarks"; }

    const std::vector<CoachMark>& marks() const { return marks_; }
    void setDelegate(std::weak_ptr<CoachMarksDelegate> delegate) { delegate_ = std::move(delegate); }
    void setEnableSkipButton(bool enable);
    void setEnableContinueLabel(bool enable);

    // The index of the mark shown, none before start() and after the last.
    std::optional<std::size_t> markIndex() const { return index_; }
    // The caption's place for the mark shown.
    Rect captionFrame() const;

    void start();
    // Shows the marks once per standard-defaults key: when the key's flag is not yet YES, sets
    // it YES, writes the defaults and starts; otherwise leaves the superview at once. True when
    // started.
    bool startOnce(const std::string& key);
    // The next mark, or the end after the last.
    void next();
    // Hides the overlay; on the next main-loop turn it leaves its superview and tells the
    // delegate.
    void cleanup();

    bool handleTap(Point location) override;
    void layoutSubviews() override;
    void draw(Canvas& canvas, Rect rect) override;
    void snapshot(nlohmann::json& node) override;

private:
    void showMark(std::size_t index);
    Rect placeCaption(const CoachMark& mark, Size size) const;
    void placeArrow(const CoachMark& mark, Rect caption);
    void drawArrow(Canvas& canvas) const;

    std::vector<CoachMark> marks_;
    std::weak_ptr<CoachMarksDelegate> delegate_;
    bool enableSkipButton_ = true;
    bool enableContinueLabel_ = true;
    std::optional<std::size_t> index_;
    bool cleanedUp_ = false;
    std::optional<std::pair<Point, Point>> arrow_;
    std::shared_ptr<Label> caption_;
    std::shared_ptr<Label> continueLabel_;
    std::shared_ptr<Button> skipButton_;
};

}  // namespace platform
