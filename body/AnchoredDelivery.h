#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
class HealthObject;
}

// One delivery of an anchored health query, handled in delivery order: the anchor moves behind
// each object stored and stops before the first one that could not be, so the next query brings
// that one and the later ones again.
class AnchoredDelivery {
public:
    enum class Outcome {
        Stored,   // stored now, stored before, or the program's own: the anchor passes it
        Skipped,  // nothing of it to store: the anchor does not move for it
        Failed,   // the write failed: the delivery stops here
    };
    using Objects = std::vector<std::shared_ptr<platform::HealthObject>>;

    // False when an object failed; the objects after it were not handed to store.
    static bool handle(const Objects& objects,
                       const std::function<Outcome(const platform::HealthObject&)>& store,
                       const std::function<void(std::int64_t anchor)>& moveAnchor);
};
