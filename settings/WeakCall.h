#pragma once

#include <functional>
#include <memory>

// An action that calls the member on the object while it lives, and does nothing after.
template <typename Object>
std::function<void()> weakCall(const std::shared_ptr<Object>& object, void (Object::*method)()) {
    return [weak = std::weak_ptr<Object>(object), method] {
        if (auto self = weak.lock()) {
            ((*self).*method)();
        }
    };
}
