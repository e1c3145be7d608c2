#pragma once

#include <memory>

#include "core/KVStyle.h"
#include "platform/foundation/NotificationCenter.h"

// Calls the screen's styleDidChangeNotification() on every theme change while the token lives.
template <typename Screen>
[[nodiscard]] platform::ObservationToken observeStyleChanges(const std::shared_ptr<Screen>& screen) {
    return platform::NotificationCenter::defaultCenter().addObserver(
        KVStyle::kStyleDidChangeNotification, [weak = std::weak_ptr<Screen>(screen)](const auto&) {
            if (auto self = weak.lock()) {
                self->styleDidChangeNotification();
            }
        });
}
