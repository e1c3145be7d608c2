#pragma once

#include <functional>
#include <optional>

#include "platform/graphics/Color.h"
#include "platform/ui/BarItem.h"

namespace platform {

class Button;

enum class BarButtonSystemItem {
    Done,
    Cancel,
    Edit,
    Save,
    Add,
    FlexibleSpace,
    FixedSpace,
    Compose,
    Reply,
    Action,
    Organize,
    Bookmarks,
    Search,
    Refresh,
    Stop,
    Camera,
    Trash,
    Play,
    Pause,
    Rewind,
    FastForward,
    Undo,
    Redo
};
// Bordered items look as plain ones do, as they have on the phone since its seventh system.
enum class BarButtonItemStyle { Plain, Bordered, Done };

// A button of a navigation bar or toolbar: a title, a picture, a system item or a custom view.
// Bars show it as its view(); tapping that runs the action.
class BarButtonItem : public BarItem, public std::enable_shared_from_this<BarButtonItem> {
public:
    using Action = std::function<void()>;

    struct Appearance {
        std::optional<Color> tintColor;
    };
    static Appearance& appearance();

    static std::shared_ptr<BarButtonItem> withTitle(std::string title, BarButtonItemStyle style,
                                                    Action action);
    static std::shared_ptr<BarButtonItem> withImage(Image image, BarButtonItemStyle style, Action action);
    static std::shared_ptr<BarButtonItem> withSystemItem(BarButtonSystemItem item, Action action = {});
    static std::shared_ptr<BarButtonItem> flexibleSpace();

    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style);
    const std::optional<BarButtonSystemItem>& systemItem() const { return systemItem_; }
    const std::shared_ptr<View>& customView() const { return customView_; }
    double width() const { return width_; }
    void setWidth(double width);
    const std::optional<Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<Color> color);
    bool isSpace() const;
    bool isFlexibleSpace() const { return systemItem_ == BarButtonSystemItem::FlexibleSpace; }

    // The custom view, or the button the item shows as (made on first use).
    std::shared_ptr<View> view();
    // Runs the action when enabled.
    void perform();

protected:
    void itemDidChange() override;

private:
    void refreshButton();

    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    std::optional<BarButtonSystemItem> systemItem_;
    std::shared_ptr<View> customView_;
    std::shared_ptr<Button> button_;
    double width_ = 0;
    std::optional<Color> tintColor_;
    Action action_;
};

}  // namespace platform
