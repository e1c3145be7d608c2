/*
 * Declares the presentation and transition choices for modal screens; these enums carry no
 * behaviour.
 */
#pragma once

namespace platform {

enum class ModalPresentationStyle {
    FullScreen,
    PageSheet,
    FormSheet,
    CurrentContext,
    Custom,
    OverFullScreen,
    OverCurrentContext,
    Popover,
    None
};

enum class ModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve, PartialCurl };

}  // namespace platform
