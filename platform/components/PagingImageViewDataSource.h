#pragma once

#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace platform {

class PagingImageView;

// The pictures of a paging image view, one per page, and how each fills its page.
class PagingImageViewDataSource {
public:
    virtual ~PagingImageViewDataSource() = default;
    virtual std::vector<Image> arrayWithImages(PagingImageView&) = 0;
    virtual ContentMode contentModeForImage(PagingImageView&, long /*index*/) {
        return ContentMode::ScaleAspectFit;
    }
};

}  // namespace platform
