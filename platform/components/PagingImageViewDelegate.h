#pragma once

namespace platform {

class PagingImageView;

// Optional hooks of a paging image view's delegate.
class PagingImageViewDelegate {
public:
    virtual ~PagingImageViewDelegate() = default;
    // The user scrolled to another page.
    virtual void pagingImageViewDidScrollToIndex(PagingImageView&, long /*index*/) {}
    // The user tapped the picture of a page.
    virtual void pagingImageViewDidSelectImageAtIndex(PagingImageView&, long /*index*/) {}
};

}  // namespace platform
