#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertViewDelegate.h"

namespace platform {

class AlertController;
class TextField;

enum class AlertViewStyle { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

// The classic alert: buttons numbered from 0, the cancel button first when there is one, then
// the other buttons in the order given; a delegate hears which was pressed. Shown as an alert
// controller over the key window's topmost controller; it keeps itself alive while shown.
class AlertView : public std::enable_shared_from_this<AlertView> {
public:
    AlertView(std::optional<std::string> title, std::optional<std::string> message,
              std::weak_ptr<AlertViewDelegate> delegate, std::optional<std::string> cancelButtonTitle,
              std::vector<std::string> otherButtonTitles);
    static std::shared_ptr<AlertView> create(std::optional<std::string> title,
                                             std::optional<std::string> message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             std::optional<std::string> cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles = {});

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> message) { message_ = std::move(message); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
    AlertViewStyle alertViewStyle() const { return style_; }
    void setAlertViewStyle(AlertViewStyle style);
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }

    long addButtonWithTitle(std::string title);
    long numberOfButtons() const { return long(buttonTitles_.size()); }
    std::optional<std::string> buttonTitleAtIndex(long index) const;
    // -1 when there is none.
    long cancelButtonIndex() const { return cancelIndex_; }
    long firstOtherButtonIndex() const;
    std::shared_ptr<TextField> textFieldAtIndex(std::size_t index) const;

    void show();
    void dismissWithClickedButtonIndex(long index, bool animated);
    bool isVisible() const { return controller_ != nullptr; }
    // The alert controller while shown.
    const std::shared_ptr<AlertController>& controller() const { return controller_; }

private:
    void finish(long index, bool clicked);

    std::optional<std::string> title_;
    std::optional<std::string> message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    std::vector<std::string> buttonTitles_;
    long cancelIndex_ = -1;
    AlertViewStyle style_ = AlertViewStyle::Default;
    long tag_ = 0;
    std::vector<std::shared_ptr<TextField>> textFields_;
    std::shared_ptr<AlertController> controller_;
};

}  // namespace platform
