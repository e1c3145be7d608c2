/*
 * Styles a given button with an orange border of width 1 and corner radius 4, and while
 * highlighted a white title over solid orange; it keeps no state.
 */
#include "core/IOS7BorderedRevertColorButton.h"

#include "core/KVStyle.h"
#include "platform/graphics/Device.h"

void IOS7BorderedRevertColorButton::apply(platform::Button& button) {
    button.setBorderWidth(1);
    button.setCornerRadius(4);
    button.setBorderColor(KVStyle::orangeColor());
    button.setClipsToBounds(true);
    button.setTitleColor(platform::Color::white(1), platform::ControlStateHighlighted);
    // A 10 by 10 image filled with orange at the device scale is the highlighted background.
    button.setBackgroundImage(
        platform::Image::filled(KVStyle::orangeColor(), {10, 10}, platform::Device::current().scale),
        platform::ControlStateHighlighted);
}
