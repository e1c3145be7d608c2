#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace platform {

class View;
class GestureRecognizer;

enum class GestureRecognizerState { Possible, Began, Changed, Ended, Cancelled, Failed };

// Optional hooks of a recogniser's delegate.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool shouldReceiveTouch(GestureRecognizer&, View&) { return true; }
};

// A gesture attached to a view; the event dispatcher drives it and it calls its handlers.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Handler = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(Handler handler = {});
    virtual ~GestureRecognizer() = default;

    // "tap", "longPress", "swipe" or "pan".
    virtual std::string kind() const = 0;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }

    std::shared_ptr<View> view() const { return view_.lock(); }
    GestureRecognizerState state() const { return state_; }
    Point locationInView(const View* view) const;

    // Runs the gesture through the given states at a location in the recogniser's view, calling
    // the handlers at each; false when disabled or refused by the delegate.
    bool perform(Point location, const std::vector<GestureRecognizerState>& states);

private:
    friend class View;
    void setView(std::weak_ptr<View> view) { view_ = std::move(view); }

    std::vector<Handler> handlers_;
    std::weak_ptr<View> view_;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    GestureRecognizerState state_ = GestureRecognizerState::Possible;
    Point location_;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
};

}  // namespace platform
