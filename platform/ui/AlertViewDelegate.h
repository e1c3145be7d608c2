#pragma once

namespace platform {

class AlertView;

// Optional hooks of the classic alert's delegate; buttons are numbered as AlertView says.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView&, long /*buttonIndex*/) {}
    virtual void willPresentAlertView(AlertView&) {}
    virtual void didPresentAlertView(AlertView&) {}
    virtual void willDismissWithButtonIndex(AlertView&, long /*buttonIndex*/) {}
    virtual void didDismissWithButtonIndex(AlertView&, long /*buttonIndex*/) {}
};

}  // namespace platform
