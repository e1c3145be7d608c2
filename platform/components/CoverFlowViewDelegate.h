#pragma once

namespace platform {

class CoverFlowView;

// Optional hooks of a cover-flow view's delegate.
class CoverFlowViewDelegate {
public:
    virtual ~CoverFlowViewDelegate() = default;
    // The user brought another cover to the front.
    virtual void coverFlowViewCoverAtIndexWasBroughtToFront(CoverFlowView&, long /*index*/) {}
    virtual void coverFlowViewCoverAtIndexWasDoubleTapped(CoverFlowView&, long /*index*/) {}
};

}  // namespace platform
