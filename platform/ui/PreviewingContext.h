#pragma once

#include <memory>

#include "platform/graphics/Geometry.h"

namespace platform {

class View;
class ViewController;
class PreviewingContext;

// Peek and pop: a firm press on the source view asks for a preview, pressing on commits it.
class PreviewingDelegate {
public:
    virtual ~PreviewingDelegate() = default;
    // The preview for a point in the source view, or null for none.
    virtual std::shared_ptr<ViewController> previewingContextViewControllerForLocation(PreviewingContext&,
                                                                                       Point location) = 0;
    virtual void previewingContextCommitViewController(PreviewingContext&,
                                                       const std::shared_ptr<ViewController>& controller) = 0;
};

// A controller's registration for previewing with one source view.
class PreviewingContext {
public:
    PreviewingContext(std::weak_ptr<PreviewingDelegate> delegate, std::weak_ptr<View> sourceView)
        : delegate_(std::move(delegate)), sourceView_(std::move(sourceView)) {}

    std::shared_ptr<PreviewingDelegate> delegate() const { return delegate_.lock(); }
    std::shared_ptr<View> sourceView() const { return sourceView_.lock(); }
    Rect sourceRect() const { return sourceRect_; }
    void setSourceRect(Rect rect) { sourceRect_ = rect; }

private:
    std::weak_ptr<PreviewingDelegate> delegate_;
    std::weak_ptr<View> sourceView_;
    Rect sourceRect_;
};

}  // namespace platform
