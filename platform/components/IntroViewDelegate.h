#pragma once

namespace platform {

class IntroView;

// Optional hooks of an IntroView's delegate.
class IntroViewDelegate {
public:
    virtual ~IntroViewDelegate() = default;
    // The view has faded out after its skip button; it leaves its superview right after this.
    virtual void introDidFinish(IntroView&) {}
    virtual void introDidChangeToPage(IntroView&, long /*page*/) {}
};

}  // namespace platform
