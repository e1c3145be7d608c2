#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"
#include "platform/services/HealthObjectType.h"

namespace platform {

// A sample or workout of the health store: its type, its time span, the application that saved
// it and its metadata. The store gives a saved object its anchor, which only grows.
class HealthObject {
public:
    // A new object gets a new identifier; one read back from the store keeps its own.
    HealthObject(HealthObjectType type, Date startDate, Date endDate, Dictionary metadata,
                 std::string uuid = {});
    virtual ~HealthObject() = default;

    const std::string& uuid() const { return uuid_; }
    const HealthObjectType& sampleType() const { return type_; }
    Date startDate() const { return startDate_; }
    Date endDate() const { return endDate_; }
    const Dictionary& metadata() const { return metadata_; }
    // The bundle identifier of the application that saved the object.
    const std::string& sourceBundleIdentifier() const { return source_; }
    // 0 until the store saved the object.
    std::int64_t anchor() const { return anchor_; }

    // The store fills these in when it saves or reads the object.
    void setSourceBundleIdentifier(std::string source) { source_ = std::move(source); }
    void setAnchor(std::int64_t anchor) { anchor_ = anchor; }

private:
    std::string uuid_;
    HealthObjectType type_;
    Date startDate_;
    Date endDate_;
    Dictionary metadata_;
    std::string source_;
    std::int64_t anchor_ = 0;
};

}  // namespace platform
