/*
 * Checks one batch of table changes against the row counts and maps rows from before the batch to
 * after it. resolve() must run first: it checks the section count, builds the old-to-new section
 * map, and checks each surviving section's row count. map() and newSectionOf() then read that map.
 * A row's new position is found by removing the earlier rows that left and then skipping the slots
 * that inserts and move targets take in the new section.
 */
#include "platform/ui/TableUpdate.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace platform {

namespace {

// The k-th index (from 0) that is not taken.
long nthFree(long k, const std::set<long>& taken) {
    // Walks the taken indices in ascending order, and each one at or below the candidate pushes it
    // up by one. Example: k=2, taken {0,3}: 0 makes it 3, then 3 makes it 4, so the free indices
    // are 1, 2, 4 and the third of them is 4.
    long index = k;
    for (long used : taken) {
        if (used <= index) {
            ++index;
        } else {
            break;
        }
    }
    return index;
}

}  // namespace

void TableUpdate::moveRow(const IndexPath& from, const IndexPath& to) {
    moves_.emplace_back(from, to);
}

// True only when all seven collections are empty; apply() then does nothing.
bool TableUpdate::empty() const {
    return deletedSections_.empty() && insertedSections_.empty() && reloadedSections_.empty() &&
           deletedRows_.empty() && insertedRows_.empty() && reloadedRows_.empty() && moves_.empty();
}

// Gives -1 for deleted sections, for out-of-range input and before resolve() has filled the map.
long TableUpdate::newSectionOf(long oldSection) const {
    return oldSection >= 0 && oldSection < long(sectionMap_.size()) ? sectionMap_[std::size_t(oldSection)]
                                                                    : -1;
}

void TableUpdate::resolve(const std::vector<long>& rowsBefore, const std::vector<long>& rowsAfter) {
    long before = long(rowsBefore.size());
    long after = long(rowsAfter.size());
    // Example: 5 sections before, 1 deleted and 2 inserted require exactly 6 after.
    if (after != before - long(deletedSections_.size()) + long(insertedSections_.size())) {
        throw std::logic_error("invalid table update: " + std::to_string(after) + " sections after, " +
                               std::to_string(before) + " before, " +
                               std::to_string(deletedSections_.size()) + " deleted and " +
                               std::to_string(insertedSections_.size()) + " inserted");
    }
    sectionMap_.assign(std::size_t(before), -1);
    long survivor = 0;
    // Surviving sections keep their order and fill the slots that inserted sections leave free.
    // Example: 3 sections before, delete 1, insert 0: section 0 maps to nthFree(0,{0})=1, section
    // 1 maps to -1, and section 2 maps to nthFree(1,{0})=2.
    for (long section = 0; section < before; ++section) {
        if (!deletedSections_.count(section)) {
            sectionMap_[std::size_t(section)] = nthFree(survivor++, insertedSections_);
        }
    }
    for (long section = 0; section < before; ++section) {
        long target = newSectionOf(section);
        // Deleted sections have no target, and reloaded sections are exempt from the row count
        // check.
        if (target < 0 || reloadedSections_.count(section)) {
            continue;
        }
        // Deletes and moves-out count against the old section number, while inserts and moves-in
        // count against the new one, which matches how each kind of change names its rows.
        long change = 0;
        for (const auto& row : deletedRows_) {
            change -= row.section == section;
        }
        for (const auto& row : insertedRows_) {
            change += row.section == target;
        }
        for (const auto& [from, to] : moves_) {
            change += (to.section == target) - (from.section == section);
        }
        // Example: 4 rows before, 1 deleted, 2 inserted and 1 moved in gives 6 expected.
        long expected = rowsBefore[std::size_t(section)] + change;
        if (rowsAfter[std::size_t(target)] != expected) {
            throw std::logic_error("invalid table update: section " + std::to_string(target) + " has " +
                                   std::to_string(rowsAfter[std::size_t(target)]) +
                                   " rows after the update, " + "expected " + std::to_string(expected));
        }
    }
}

std::optional<IndexPath> TableUpdate::map(const IndexPath& before) const {
    long section = newSectionOf(before.section);
    // A row whose section was deleted, or which was deleted itself, has no place after the batch.
    if (section < 0 || deletedRows_.count(before)) {
        return std::nullopt;
    }
    // An explicit move overrides the index arithmetic below.
    for (const auto& [from, to] : moves_) {
        if (from == before) {
            return to;
        }
    }
    // A reloaded section keeps its row numbers and takes only the new section number.
    if (reloadedSections_.count(before.section)) {
        return IndexPath{section, before.row};
    }
    // Counts the rows above this one in its old section that left through deletion or moving out.
    long gone = 0;
    for (const auto& row : deletedRows_) {
        gone += row.section == before.section && row.row < before.row;
    }
    // Collects the slots in the new section that inserts and move targets claim.
    std::set<long> taken;
    for (const auto& [from, to] : moves_) {
        gone += from.section == before.section && from.row < before.row;
        if (to.section == section) {
            taken.insert(to.row);
        }
    }
    for (const auto& row : insertedRows_) {
        if (row.section == section) {
            taken.insert(row.row);
        }
    }
    // Example: row 3 with one deleted row above it becomes 2; an insert at row 0 takes slot 0, so
    // nthFree(2,{0}) gives row 3.
    return IndexPath{section, nthFree(before.row - gone, taken)};
}

// True for explicitly reloaded rows and for every row of a reloaded section.
bool TableUpdate::isReloaded(const IndexPath& before) const {
    return reloadedRows_.count(before) || reloadedSections_.count(before.section);
}

}  // namespace platform
