#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/components/CoverFlowViewDataSource.h"
#include "platform/components/CoverFlowViewDelegate.h"
#include "platform/foundation/Date.h"
#include "platform/ui/View.h"

namespace platform {

// A row of covers with one in front, its neighbours smaller beside and behind it. A swipe moves
// to the next or previous cover, a tap on a side cover brings it to the front, and two taps on
// the front cover in quick succession are a double tap. Only the covers near the front are
// asked for; the others go back for reuse.
class CoverFlowView : public View {
public:
    static constexpr double doubleTapInterval = 0.35;
    static constexpr long sideCovers = 2;
    static constexpr double sideScale = 0.7;

    explicit CoverFlowView(Rect frame = {});
    static std::shared_ptr<CoverFlowView> create(Rect frame = {});
    std::string typeName() const override { return "CoverFlowView"; }

    void setDataSource(std::weak_ptr<CoverFlowViewDataSource> dataSource) {
        dataSource_ = std::move(dataSource);
    }
    void setDelegate(std::weak_ptr<CoverFlowViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The front cover's size; the view's size when unset.
    Size coverSize() const;
    void setCoverSize(Size size);
    // The distance between the centres of neighbouring covers.
    void setCoverSpacing(double spacing);

    long currentIndex() const { return currentIndex_; }
    // Brings a cover to the front without telling the delegate.
    void setCurrentIndex(long index);
    void reloadData();
    // The view of a cover near the front, or null.
    std::shared_ptr<View> coverAtIndex(long index) const;
    // Turns a cover near the front over from the left, a transition the page plays; the cover
    // itself stays as it is.
    void flipCover(long index, double duration);

    // The user's gestures.
    void showNextCover();
    void showPreviousCover();
    bool handleTap(Point location) override;

    void layoutSubviews() override;
    void snapshot(nlohmann::json& node) override;

private:
    void addSwipes();
    void moveTo(long index);
    void loadVisibleCovers();
    Rect frameForCover(long index) const;
    std::optional<long> coverIndexAt(Point location) const;
    bool isDoubleTap(long index);

    std::weak_ptr<CoverFlowViewDataSource> dataSource_;
    std::weak_ptr<CoverFlowViewDelegate> delegate_;
    std::optional<Size> coverSize_;
    double coverSpacing_ = 100;
    long numberOfCovers_ = 0;
    long currentIndex_ = 0;
    std::map<long, std::shared_ptr<View>> covers_;
    std::vector<std::shared_ptr<View>> reusableCovers_;
    std::optional<Date> lastFrontTap_;
    struct Flip {
        ViewId cover;
        double duration;
        // Tells the page a new flip from one it has played.
        unsigned long serial;
    };
    std::optional<Flip> lastFlip_;
};

}  // namespace platform
