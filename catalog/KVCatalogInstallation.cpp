/*
 * Collects the exercise ids of every workout's non-separator rows, skipping repeats by linear
 * search, so each id keeps its first position.
 */
#include "catalog/KVCatalogInstallation.h"

#include <algorithm>

std::vector<std::string> KVCatalogInstallation::exerciseIDs() const {
    std::vector<std::string> ids;
    for (const auto& workout : workouts) {
        for (const auto& row : workout.rows) {
            if (!row.isSeparator() && std::find(ids.begin(), ids.end(), row.exerciseID) == ids.end()) {
                ids.push_back(row.exerciseID);
            }
        }
    }
    return ids;
}
