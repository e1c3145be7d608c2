#pragma once

#include <filesystem>
#include <functional>

// The last ladder step whose database part committed on a database file, kept in that file: the
// SETTINGS row "ladderStep", written in the same transaction as the part. A part that committed
// is never run again on that file, even when the ladder's settings could not be written after it
// and the next start begins again at that step. A file copied or restored keeps its mark with the
// data it describes.
class KVLadderDatabaseMark {
public:
    explicit KVLadderDatabaseMark(std::filesystem::path database) : database_(std::move(database)) {}

    // Runs the step's part and the new mark in one transaction, in which every connection this
    // thread opens to the file takes part; nothing when the mark says the part has run on the file.
    // A part that fails by its nature (a statement that cannot be prepared) is marked all the same;
    // one of whose statements failed for a reason of storage (a full disk, an I/O error) is rolled
    // back whole, also where SQLite took back that statement alone, and runs again next time.
    // Whether the part ran and committed, or had run before.
    [[nodiscard]] bool runOnce(int step, const std::function<bool()>& part) const;

private:
    std::filesystem::path database_;
};
