#pragma once

#include <memory>
#include <vector>

#include "platform/components/PagingImageViewDataSource.h"
#include "platform/components/PagingImageViewDelegate.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

namespace platform {

class ImageView;
class Label;
class ScrollView;

// Pictures side by side, one page each, scrolled a page at a time, with an optional counter
// ("3 / 10"). A tap on a picture selects it. Made with create().
class PagingImageView : public View, public ScrollViewDelegate {
public:
    explicit PagingImageView(Rect frame = {});
    static std::shared_ptr<PagingImageView> create(Rect frame = {});
    std::string typeName() const override { return "PagingImageView"; }

    void setDataSource(std::weak_ptr<PagingImageViewDataSource> dataSource) {
        dataSource_ = std::move(dataSource);
    }
    void setDelegate(std::weak_ptr<PagingImageViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void setShowsImageCounter(bool shows);
    bool bounces() const;
    void setBounces(bool bounces);

    void reloadData();
    long numberOfPages() const { return long(pages_.size()); }
    long currentPage() const { return currentPage_; }
    // Scrolls to the page without telling the delegate.
    void scrollToPage(long page, bool animated);
    const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }

    void scrollViewDidEndDecelerating(ScrollView& scrollView) override;
    void layoutSubviews() override;
    void snapshot(nlohmann::json& node) override;

private:
    void buildSubviews();
    void selectImageAt(Point location);
    long pageAtOffset() const;
    void refreshCounter();

    std::weak_ptr<PagingImageViewDataSource> dataSource_;
    std::weak_ptr<PagingImageViewDelegate> delegate_;
    std::shared_ptr<ScrollView> scrollView_;
    std::shared_ptr<Label> counterLabel_;
    std::vector<std::shared_ptr<ImageView>> pages_;
    long currentPage_ = 0;
    bool showsImageCounter_ = true;
};

}  // namespace platform
