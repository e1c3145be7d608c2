#include "platform/ui/PresentationLayerView.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/SnapshotFormat.h"
#include "platform/ui/ViewController.h"

namespace platform {

namespace {

constexpr double arrowLength = 13;
constexpr double screenMargin = 10;

const char* styleName(ModalPresentationStyle style) {
    switch (style) {
        case ModalPresentationStyle::FullScreen:
            return "fullScreen";
        case ModalPresentationStyle::PageSheet:
            return "pageSheet";
        case ModalPresentationStyle::FormSheet:
            return "formSheet";
        case ModalPresentationStyle::CurrentContext:
            return "currentContext";
        case ModalPresentationStyle::Custom:
            return "custom";
        case ModalPresentationStyle::OverFullScreen:
            return "overFullScreen";
        case ModalPresentationStyle::OverCurrentContext:
            return "overCurrentContext";
        case ModalPresentationStyle::Popover:
            return "popover";
        case ModalPresentationStyle::None:
            break;
    }
    return "none";
}

const char* transitionName(ModalTransitionStyle style) {
    switch (style) {
        case ModalTransitionStyle::CoverVertical:
            return "coverVertical";
        case ModalTransitionStyle::FlipHorizontal:
            return "flipHorizontal";
        case ModalTransitionStyle::CrossDissolve:
            return "crossDissolve";
        case ModalTransitionStyle::PartialCurl:
            break;
    }
    return "partialCurl";
}

const char* popoverBackgroundName(PopoverBackgroundStyle style) {
    switch (style) {
        case PopoverBackgroundStyle::Arrows:
            return "arrows";
        case PopoverBackgroundStyle::Framed:
            return "framed";
        case PopoverBackgroundStyle::System:
            break;
    }
    return "system";
}

bool dims(ModalPresentationStyle style) {
    return style == ModalPresentationStyle::FormSheet || style == ModalPresentationStyle::PageSheet;
}

}  // namespace

PresentationLayerView::PresentationLayerView(Rect frame, std::shared_ptr<ViewController> controller,
                                             ModalPresentationStyle style)
    : View(frame), controller_(controller), style_(style) {
    setOpaque(false);
    if (dims(style)) {
        setBackgroundColor(Color::white(0, 0.4));
    }
}

Rect PresentationLayerView::popoverFrame(Size size) {
    auto controller = controller_.lock();
    auto popover = controller->popoverPresentationController();
    Rect anchor = Rect{Point{bounds().width() / 2, bounds().height() / 2}, Size{}};
    if (auto item = popover->barButtonItem()) {
        anchor = item->view()->convertRectToView(item->view()->bounds(), this);
    } else if (auto source = popover->sourceView()) {
        anchor = source->convertRectToView(popover->sourceRect(), this);
    }
    unsigned permitted = popover->permittedArrowDirections();
    double midX = anchor.minX() + anchor.width() / 2;
    double midY = anchor.minY() + anchor.height() / 2;
    Rect frame = Rect::make(midX - size.width / 2, midY - size.height / 2, size.width, size.height);
    unsigned chosen = PopoverArrowDirectionNone;
    if ((permitted & PopoverArrowDirectionUp) &&
        anchor.maxY() + arrowLength + size.height <= bounds().height()) {
        chosen = PopoverArrowDirectionUp;
        frame.origin.y = anchor.maxY() + arrowLength;
    } else if ((permitted & PopoverArrowDirectionDown) && anchor.minY() - arrowLength - size.height >= 0) {
        chosen = PopoverArrowDirectionDown;
        frame.origin.y = anchor.minY() - arrowLength - size.height;
    } else if ((permitted & PopoverArrowDirectionLeft) &&
               anchor.maxX() + arrowLength + size.width <= bounds().width()) {
        chosen = PopoverArrowDirectionLeft;
        frame.origin.x = anchor.maxX() + arrowLength;
    } else if ((permitted & PopoverArrowDirectionRight) && anchor.minX() - arrowLength - size.width >= 0) {
        chosen = PopoverArrowDirectionRight;
        frame.origin.x = anchor.minX() - arrowLength - size.width;
    }
    popover->setArrowDirection(chosen);
    frame.origin.x = std::clamp(frame.origin.x, screenMargin,
                                std::max(screenMargin, bounds().width() - screenMargin - size.width));
    frame.origin.y = std::clamp(frame.origin.y, screenMargin,
                                std::max(screenMargin, bounds().height() - screenMargin - size.height));
    return frame;
}

Rect PresentationLayerView::presentedFrame() {
    auto controller = controller_.lock();
    Size preferred = controller->preferredContentSize();
    bool hasPreferred = preferred.width > 0 && preferred.height > 0;
    switch (style_) {
        case ModalPresentationStyle::FormSheet: {
            Size size = hasPreferred ? preferred : Size{540, 620};
            return Rect::make((bounds().width() - size.width) / 2, (bounds().height() - size.height) / 2,
                              size.width, size.height);
        }
        case ModalPresentationStyle::PageSheet: {
            double width = std::min(768.0, bounds().width());
            return Rect::make((bounds().width() - width) / 2, 0, width, bounds().height());
        }
        case ModalPresentationStyle::Popover:
            return popoverFrame(hasPreferred ? preferred : Size{320, 480});
        default:
            return bounds();
    }
}

void PresentationLayerView::layoutSubviews() {
    auto controller = controller_.lock();
    if (!controller) {
        return;
    }
    auto presented = controller->view();
    presented->setFrame(presentedFrame());
    if (presented->superview().get() != this) {
        addSubview(presented);
    }
}

bool PresentationLayerView::handleTap(Point) {
    auto controller = controller_.lock();
    if (!controller || style_ != ModalPresentationStyle::Popover) {
        return true;
    }
    auto popover = controller->popoverPresentationController();
    auto delegate = popover->delegate();
    if (delegate && !delegate->shouldDismissPopover(*popover)) {
        return true;
    }
    if (auto alert = std::dynamic_pointer_cast<AlertController>(controller)) {
        const auto& actions = alert->actions();
        for (std::size_t index = 0; index < actions.size(); ++index) {
            if (actions[index]->style() == AlertActionStyle::Cancel) {
                alert->userTapAction(index);
                return true;
            }
        }
    }
    controller->dismissViewController(true, [popover, delegate] {
        if (delegate) {
            delegate->didDismissPopover(*popover);
        }
    });
    return true;
}

void PresentationLayerView::snapshot(nlohmann::json& node) {
    View::snapshot(node);
    node["style"] = styleName(style_);
    if (auto controller = controller_.lock()) {
        node["transition"] = transitionName(controller->modalTransitionStyle());
        if (style_ == ModalPresentationStyle::Popover) {
            auto popover = controller->popoverPresentationController();
            node["arrowDirection"] = popover->arrowDirection();
            node["popoverBackground"] = popoverBackgroundName(popover->backgroundStyle());
            if (popover->backgroundColor()) {
                node["popoverColor"] = SnapshotFormat::color(*popover->backgroundColor());
            }
        }
    }
}

}  // namespace platform
