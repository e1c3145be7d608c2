#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Image.h"

namespace platform {

class View;

// What bar button items and tab bar items share: title, picture, enabled, tag. The bar that
// shows an item is told when the item changes.
class BarItem {
public:
    virtual ~BarItem() = default;

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title);
    const std::optional<Image>& image() const { return image_; }
    void setImage(std::optional<Image> image);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }

    // The bar showing the item (weak).
    void setOwner(std::weak_ptr<View> owner) { owner_ = std::move(owner); }

protected:
    virtual void itemDidChange();

private:
    std::optional<std::string> title_;
    std::optional<Image> image_;
    bool enabled_ = true;
    long tag_ = 0;
    std::weak_ptr<View> owner_;
};

}  // namespace platform
