/*
 * An alert button's title, style, enabled flag and handler, held by shared pointer both by the
 * alert that shows it and by the caller that made it.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

enum class AlertActionStyle { Default, Cancel, Destructive };

// A button of an alert or action sheet; its handler runs after the alert is dismissed.
class AlertAction {
public:
    using Handler = std::function<void(AlertAction&)>;

    AlertAction(std::string title, AlertActionStyle style, Handler handler)
        : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}
    static std::shared_ptr<AlertAction> create(std::string title, AlertActionStyle style,
                                               Handler handler = {}) {
        return std::make_shared<AlertAction>(std::move(title), style, std::move(handler));
    }

    const std::string& title() const { return title_; }
    AlertActionStyle style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // Runs the handler with this action; an empty handler does nothing. The enabled flag is not
    // checked here, because AlertController checks it before calling perform.
    void perform() {
        if (handler_) {
            handler_(*this);
        }
    }

private:
    std::string title_;
    AlertActionStyle style_;
    Handler handler_;
    bool enabled_ = true;
};

}  // namespace platform
