#pragma once

#include <optional>
#include <set>
#include <vector>

#include "platform/ui/IndexPath.h"

namespace platform {

// One batch of table changes: deletes and reloads name rows and sections as they were before,
// inserts as they are after, moves both. resolve() checks the batch against the row counts
// before and after and then maps every earlier row to where it went.
class TableUpdate {
public:
    void deleteSection(long section) { deletedSections_.insert(section); }
    void insertSection(long section) { insertedSections_.insert(section); }
    void reloadSection(long section) { reloadedSections_.insert(section); }
    void deleteRow(const IndexPath& indexPath) { deletedRows_.insert(indexPath); }
    void insertRow(const IndexPath& indexPath) { insertedRows_.insert(indexPath); }
    void reloadRow(const IndexPath& indexPath) { reloadedRows_.insert(indexPath); }
    void moveRow(const IndexPath& from, const IndexPath& to);
    bool empty() const;

    // Throws std::logic_error when the counts after are not the counts before changed by the
    // batch (the platform's "invalid update").
    void resolve(const std::vector<long>& rowsBefore, const std::vector<long>& rowsAfter);
    // Where an earlier row is now; nullopt when it was deleted.
    std::optional<IndexPath> map(const IndexPath& before) const;
    // Earlier rows whose cells must be asked for again.
    bool isReloaded(const IndexPath& before) const;

private:
    long newSectionOf(long oldSection) const;

    std::set<long> deletedSections_;
    std::set<long> insertedSections_;
    std::set<long> reloadedSections_;
    std::set<IndexPath> deletedRows_;
    std::set<IndexPath> insertedRows_;
    std::set<IndexPath> reloadedRows_;
    std::vector<std::pair<IndexPath, IndexPath>> moves_;
    std::vector<long> sectionMap_;  // old section -> new section or -1
};

}  // namespace platform
