#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/HealthObject.h"

namespace platform {

// Asks the store for the objects of one type saved after an anchor. The handler runs once, on a
// background queue, with the objects in the order they were saved and the anchor to pass next
// time (the last delivered object's, or the given one when nothing is new), or with an error.
class HealthAnchoredObjectQuery {
public:
    static constexpr std::int64_t noAnchor = 0;
    static constexpr std::size_t noLimit = 0;

    using ResultsHandler = std::function<void(HealthAnchoredObjectQuery& query,
                                              std::vector<std::shared_ptr<HealthObject>> objects,
                                              std::int64_t newAnchor, std::optional<std::string> error)>;

    // An anchor below 1 is no anchor: every object of the type is delivered.
    HealthAnchoredObjectQuery(HealthObjectType type, std::int64_t anchor, std::size_t limit,
                              ResultsHandler handler)
        : type_(type), anchor_(anchor < 1 ? noAnchor : anchor), limit_(limit), handler_(std::move(handler)) {}

    const HealthObjectType& objectType() const { return type_; }
    std::int64_t anchor() const { return anchor_; }
    std::size_t limit() const { return limit_; }
    const ResultsHandler& resultsHandler() const { return handler_; }

private:
    HealthObjectType type_;
    std::int64_t anchor_;
    std::size_t limit_;
    ResultsHandler handler_;
};

}  // namespace platform
