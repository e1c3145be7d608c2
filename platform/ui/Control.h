/*
 * Declares control events, the state flags and content alignment, and the control base class that
 * stores callbacks per event and the enabled, selected and highlighted flags.
 */
#pragma once

#include <functional>
#include <map>

#include "platform/ui/View.h"

namespace platform {

enum class ControlEvent {
    TouchDown,
    TouchUpInside,
    TouchUpOutside,
    TouchCancel,
    ValueChanged,
    PrimaryActionTriggered,
    EditingDidBegin,
    EditingChanged,
    EditingDidEnd,
    EditingDidEndOnExit
};

// Bit flags combined into one state; normal is zero, so it is what remains when no flag is set.
enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1 << 0,
    ControlStateDisabled = 1 << 1,
    ControlStateSelected = 1 << 2,
};

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };

// A view with target-action: callbacks per control event, and the enabled, selected and
// highlighted states.
class Control : public View {
public:
    using Action = std::function<void()>;
    using ActionId = int;

    using View::View;
    std::string typeName() const override { return "Control"; }

    // Returns an id that starts at 1 and grows by one per call; hasActions looks only at events.
    ActionId addAction(ControlEvent event, Action action);
    void removeAllActions();
    bool hasActions(ControlEvent event) const;
    // Runs the callbacks of the event in the order they were added.
    void sendActions(ControlEvent event);

    bool isEnabled() const { return enabled_; }
    // Each setter calls stateDidChange even when the value does not change.
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    unsigned state() const;
    ContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment) {
        horizontalAlignment_ = alignment;
        setNeedsLayout();
    }

    // A touch: down, then up inside.
    bool handleTap(Point location) override;
    void snapshot(nlohmann::json& node) override;

protected:
    // Hook for subclasses to refresh what they show; the base does nothing.
    virtual void stateDidChange() {}

private:
    struct Entry {
        ActionId id;
        ControlEvent event;
        Action action;
    };
    std::vector<Entry> actions_;
    ActionId nextActionId_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    // Centre by default; changing it asks for layout.
    ContentHorizontalAlignment horizontalAlignment_ = ContentHorizontalAlignment::Center;
};

}  // namespace platform
