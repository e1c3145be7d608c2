#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertViewDelegate.h"

namespace platform {

class AlertController;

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
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }

    long addButtonWithTitle(std::string title);
    std::optional<std::string> buttonTitleAtIndex(long index) const;
    // -1 when there is none.
    long cancelButtonIndex() const { return cancelIndex_; }
    long firstOtherButtonIndex() const;

    void show();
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
    long tag_ = 0;
    std::shared_ptr<AlertController> controller_;
};

}  // namespace platform
