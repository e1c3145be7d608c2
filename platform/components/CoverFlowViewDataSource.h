#pragma once

#include <memory>

namespace platform {

class CoverFlowView;
class View;

// What a cover-flow view shows: how many covers, and the view of one cover (a view it no longer
// shows is handed back for reuse, or null).
class CoverFlowViewDataSource {
public:
    virtual ~CoverFlowViewDataSource() = default;
    virtual long numberOfCoversInCoverFlowView(CoverFlowView&) = 0;
    virtual std::shared_ptr<View> coverFlowViewCoverAtIndex(CoverFlowView&, long index,
                                                            std::shared_ptr<View> reusableView) = 0;
};

}  // namespace platform
