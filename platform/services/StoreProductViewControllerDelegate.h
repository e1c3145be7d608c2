#pragma once

namespace platform {

class StoreProductViewController;

class StoreProductViewControllerDelegate {
public:
    virtual ~StoreProductViewControllerDelegate() = default;
    // The person closed the sheet; the delegate dismisses it.
    virtual void productViewControllerDidFinish(StoreProductViewController& controller) = 0;
};

}  // namespace platform
