/*
 * Hands each delivered object to store in order and moves the anchor only past the stored ones,
 * stopping at the first failure.
 */
#include "body/AnchoredDelivery.h"

#include "platform/services/HealthObject.h"

bool AnchoredDelivery::handle(const Objects& objects,
                              const std::function<Outcome(const platform::HealthObject&)>& store,
                              const std::function<void(std::int64_t anchor)>& moveAnchor) {
    for (const auto& object : objects) {
        const Outcome outcome = store(*object);
        if (outcome == Outcome::Failed) {
            return false;
        }
        // Skipped objects leave the anchor where it is.
        if (outcome == Outcome::Stored) {
            moveAnchor(object->anchor());
        }
    }
    return true;
}
