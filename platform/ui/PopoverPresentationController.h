#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/ModalPresentationStyle.h"

namespace platform {

class BarButtonItem;
class PopoverPresentationController;
class View;

enum PopoverArrowDirection : unsigned {
    PopoverArrowDirectionNone = 0,
    PopoverArrowDirectionUp = 1 << 0,
    PopoverArrowDirectionDown = 1 << 1,
    PopoverArrowDirectionLeft = 1 << 2,
    PopoverArrowDirectionRight = 1 << 3,
    PopoverArrowDirectionAny = 15,
};

// The frame around a popover's content and its arrow: the platform's white box, or one of the
// application's own looks in the popover's background colour.
enum class PopoverBackgroundStyle { System, Arrows, Framed };

class PopoverPresentationControllerDelegate {
public:
    virtual ~PopoverPresentationControllerDelegate() = default;
    // On a phone a popover shows full screen unless this answers None.
    virtual ModalPresentationStyle adaptivePresentationStyle(PopoverPresentationController&) {
        return ModalPresentationStyle::FullScreen;
    }
    virtual bool shouldDismissPopover(PopoverPresentationController&) { return true; }
    virtual void didDismissPopover(PopoverPresentationController&) {}
};

// Where a popover points: a rectangle of a source view or a bar button item.
class PopoverPresentationController {
public:
    struct Appearance {
        // The box and arrow of popovers without a colour of their own.
        std::optional<Color> backgroundColor;
    };
    static Appearance& appearance() {
        static Appearance shared;
        return shared;
    }

    std::shared_ptr<View> sourceView() const { return sourceView_.lock(); }
    void setSourceView(std::weak_ptr<View> view) { sourceView_ = std::move(view); }
    Rect sourceRect() const { return sourceRect_; }
    void setSourceRect(Rect rect) { sourceRect_ = rect; }
    std::shared_ptr<BarButtonItem> barButtonItem() const { return barButtonItem_.lock(); }
    void setBarButtonItem(std::weak_ptr<BarButtonItem> item) { barButtonItem_ = std::move(item); }
    unsigned permittedArrowDirections() const { return permittedArrowDirections_; }
    void setPermittedArrowDirections(unsigned directions) { permittedArrowDirections_ = directions; }
    // The direction chosen when the popover was shown.
    unsigned arrowDirection() const { return arrowDirection_; }
    void setArrowDirection(unsigned direction) { arrowDirection_ = direction; }
    const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> color) { backgroundColor_ = color; }
    PopoverBackgroundStyle backgroundStyle() const { return backgroundStyle_; }
    void setBackgroundStyle(PopoverBackgroundStyle style) { backgroundStyle_ = style; }
    std::shared_ptr<PopoverPresentationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PopoverPresentationControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

private:
    std::weak_ptr<View> sourceView_;
    Rect sourceRect_;
    std::weak_ptr<BarButtonItem> barButtonItem_;
    unsigned permittedArrowDirections_ = PopoverArrowDirectionAny;
    unsigned arrowDirection_ = PopoverArrowDirectionNone;
    std::optional<Color> backgroundColor_;
    PopoverBackgroundStyle backgroundStyle_ = PopoverBackgroundStyle::System;
    std::weak_ptr<PopoverPresentationControllerDelegate> delegate_;
};

}  // namespace platform
