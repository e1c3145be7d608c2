#pragma once

#include <compare>
#include <nlohmann/json_fwd.hpp>

namespace platform {

// A row of a table: its section and its row within the section.
struct IndexPath {
    long section = 0;
    long row = 0;

    static IndexPath forRow(long row, long section) { return IndexPath{section, row}; }
    nlohmann::json toJson() const;
    auto operator<=>(const IndexPath&) const = default;
};

}  // namespace platform
