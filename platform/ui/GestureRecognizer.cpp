/*
 * Runs a recogniser's gesture: perform refuses when it is disabled, its view is gone or a delegate
 * declines; otherwise it stores the location and calls the handlers once for each given state,
 * then returns to Possible.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

namespace platform {

GestureRecognizer::GestureRecognizer(Handler handler) {
    if (handler) {
        handlers_.push_back(std::move(handler));
    }
}

// Without a live view, the stored location is returned unconverted.
Point GestureRecognizer::locationInView(const View* view) const {
    auto own = view_.lock();
    if (!own) {
        return location_;
    }
    return own->convertPointToView(location_, view);
}

bool GestureRecognizer::perform(Point location, const std::vector<GestureRecognizerState>& states) {
    auto own = view_.lock();
    if (!enabled_ || !own) {
        return false;
    }
    auto delegate = delegate_.lock();
    if (delegate &&
        (!delegate->shouldReceiveTouch(*this, *own) || !delegate->gestureRecognizerShouldBegin(*this))) {
        return false;
    }
    // Keeps the recogniser alive even if a handler drops its last owner during the loop.
    auto keepAlive = shared_from_this();
    location_ = location;
    for (GestureRecognizerState state : states) {
        state_ = state;
        auto handlers = handlers_;
        for (auto& handler : handlers) {
            handler(*this);
        }
    }
    state_ = GestureRecognizerState::Possible;
    return true;
}

}  // namespace platform
