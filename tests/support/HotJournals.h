#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// Leaves database as a commit that spans it and a second database leaves it when killed between
// the commit's two phases: SQLite has made the super-journal, written its name into each
// database's journal and written the change (statements on database as "main") into database.
// Beside database stands the hot journal that undoes the change and names the super-journal;
// answers the super-journal's path, where the super-journal stays.
std::filesystem::path leaveJournalOfACommitKilledAcrossTwoDatabases(const std::filesystem::path& database,
                                                                    const std::string& change);

// Puts the record that names a super-journal at the end of a journal, in place of one already
// there, laid out as SQLite writes it: the page number of the lock byte, the name, its length, the
// sum of its bytes (each read as a char, or as an unsigned one where told) and the journal's magic.
// A checksum off by checksumError is written wrong on purpose.
struct SuperJournalRecord {
    std::string name;
    std::uint32_t checksumError = 0;
    bool bytesSummedUnsigned = false;
};
void nameSuperJournal(const std::filesystem::path& journal, const SuperJournalRecord& record);
// The same with the name alone.
void nameSuperJournal(const std::filesystem::path& journal, const std::string& name);
