/*
 * A presentation layer covers the window for one presented controller, dims what lies behind form
 * and page sheets, and on each layout places the controller's view: centred for a form sheet, a
 * centred column for a page sheet, beside its anchor for a popover, full size otherwise. A tap
 * handed to the layer dismisses a popover unless its delegate refuses, answering an alert through
 * its cancel action. The snapshot records style, transition and, for popovers, arrow, anchor,
 * background look and colour.
 */
#include "platform/ui/PresentationLayerView.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/SnapshotFormat.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

// Points kept between anchor and popover on the chosen side, for the arrow.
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
    // Only form and page sheets get this backdrop of white level 0 at 0.4 alpha.
    if (dims(style)) {
        setBackgroundColor(Color::white(0, 0.4));
    }
}

// What the popover points at, in the layer's coordinates: its bar button item, else its source
// rectangle, else the middle of the screen.
Rect PresentationLayerView::popoverAnchor() {
    auto popover = controller_.lock()->popoverPresentationController();
    if (auto item = popover->barButtonItem()) {
        return item->view()->convertRectToView(item->view()->bounds(), this);
    }
    if (auto source = popover->sourceView()) {
        return source->convertRectToView(popover->sourceRect(), this);
    }
    // With neither, the anchor is a zero-size point at the centre, so the popover centres on the
    // screen.
    return Rect{Point{bounds().width() / 2, bounds().height() / 2}, Size{}};
}

// The popover takes the first permitted side of its anchor where its size fits; where it fits on
// none, the side with the most room, and it shrinks to that room. It keeps a margin to the
// screen's edges and stays below the status bar.
Rect PresentationLayerView::popoverFrame(Size size) {
    auto popover = controller_.lock()->popoverPresentationController();
    const Rect anchor = popoverAnchor();
    const double width = bounds().width();
    const double height = bounds().height();
    const double top = Window::statusBarHeight + screenMargin;
    // The usable area inside the margins and below top, floored at 0 on tiny layers.
    const Size screen{std::max(0.0, width - 2 * screenMargin), std::max(0.0, height - top - screenMargin)};
    // Room on each side after the arrow: Up places the popover below the anchor, Down above, Left
    // to its right, Right to its left. With height 1024 and anchor bottom 100, Up has 1024 - 10 -
    // 100 - 13 = 901.
    const std::pair<unsigned, Size> sides[] = {
        {PopoverArrowDirectionUp, {screen.width, height - screenMargin - anchor.maxY() - arrowLength}},
        {PopoverArrowDirectionDown, {screen.width, anchor.minY() - arrowLength - top}},
        {PopoverArrowDirectionLeft, {width - screenMargin - anchor.maxX() - arrowLength, screen.height}},
        {PopoverArrowDirectionRight, {anchor.minX() - arrowLength - screenMargin, screen.height}},
    };
    const unsigned permitted = popover->permittedArrowDirections();
    unsigned chosen = PopoverArrowDirectionNone;
    Size room = screen;
    double largest = -1;
    for (const auto& [side, space] : sides) {
        // Unpermitted sides and sides without room are skipped; if all are, the direction stays
        // None and the popover centres on its anchor within the screen area.
        if (!(permitted & side) || space.width <= 0 || space.height <= 0) {
            continue;
        }
        // The first side in the order Up, Down, Left, Right that fits the whole size wins at once.
        if (size.width <= space.width && size.height <= space.height) {
            chosen = side;
            room = space;
            break;
        }
        // Otherwise a side scores by how much of the popover it could show: 320 by 480 against
        // room 320 by 300 scores 96000; ties keep the earlier side.
        const double area = std::min(size.width, space.width) * std::min(size.height, space.height);
        if (area > largest) {
            largest = area;
            chosen = side;
            room = space;
        }
    }
    // Shrinks to the chosen side's room, or to the screen area when none was chosen.
    size = Size{std::min(size.width, room.width), std::min(size.height, room.height)};
    const double midX = anchor.minX() + anchor.width() / 2;
    const double midY = anchor.minY() + anchor.height() / 2;
    // Starts centred on the anchor; the chosen side then moves one axis off the anchor, leaving
    // the other centred.
    Rect frame = Rect::make(midX - size.width / 2, midY - size.height / 2, size.width, size.height);
    if (chosen == PopoverArrowDirectionUp) {
        frame.origin.y = anchor.maxY() + arrowLength;
    } else if (chosen == PopoverArrowDirectionDown) {
        frame.origin.y = anchor.minY() - arrowLength - size.height;
    } else if (chosen == PopoverArrowDirectionLeft) {
        frame.origin.x = anchor.maxX() + arrowLength;
    } else if (chosen == PopoverArrowDirectionRight) {
        frame.origin.x = anchor.minX() - arrowLength - size.width;
    }
    popover->setArrowDirection(chosen);
    // Margins apply after the side, so a popover near an edge slides along it and may sit
    // off-centre from its anchor; the max keeps the clamp's bounds ordered when the popover is
    // wider than the room.
    frame.origin.x =
        std::clamp(frame.origin.x, screenMargin, std::max(screenMargin, width - screenMargin - size.width));
    frame.origin.y = std::clamp(frame.origin.y, top, std::max(top, height - screenMargin - size.height));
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
            // A full-height column at most 768 wide, centred: on a 1024-wide layer its x is 128.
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
    // Adds the presented view only once; later layouts just move it.
    if (presented->superview().get() != this) {
        addSubview(presented);
    }
}

bool PresentationLayerView::handleTap(Point) {
    auto controller = controller_.lock();
    // Taps on non-popover layers are reported as handled without any action.
    if (!controller || style_ != ModalPresentationStyle::Popover) {
        return true;
    }
    auto popover = controller->popoverPresentationController();
    auto delegate = popover->delegate();
    if (delegate && !delegate->shouldDismissPopover(*popover)) {
        return true;
    }
    // An alert shown as a popover is answered by tapping its first Cancel action instead of being
    // dismissed directly; an alert with none falls through to the plain dismissal.
    if (auto alert = std::dynamic_pointer_cast<AlertController>(controller)) {
        const auto& actions = alert->actions();
        for (std::size_t index = 0; index < actions.size(); ++index) {
            if (actions[index]->style() == AlertActionStyle::Cancel) {
                alert->userTapAction(index);
                return true;
            }
        }
    }
    // The delegate captured at tap time hears didDismissPopover from the dismissal's completion
    // callback.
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
            node["anchor"] = SnapshotFormat::rect(popoverAnchor());
            node["popoverBackground"] = popoverBackgroundName(popover->backgroundStyle());
            // The popover's own colour wins over the shared appearance colour; with neither, no
            // colour is written.
            const auto colour = popover->backgroundColor()
                                    ? popover->backgroundColor()
                                    : PopoverPresentationController::appearance().backgroundColor;
            if (colour) {
                node["popoverColor"] = SnapshotFormat::color(*colour);
            }
        }
    }
}

}  // namespace platform
