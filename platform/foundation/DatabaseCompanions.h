#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace platform {

// The files SQLite keeps beside a database under the database's own name: the rollback journal,
// the WAL and the WAL's index (-shm). They belong to the file whose name they carry; for a link,
// SQLite reads those beside the file the link leads to. What the program decides about them is
// decided here. No companion is ever opened, but a journal read (without waiting) for the
// super-journal it names.
class DatabaseCompanions {
public:
    // What stands at a companion's name, told without following more than one link.
    enum class Standing { Absent, File, LinkToNothing, NoFile };

    // The journal, the WAL and the -shm beside database.
    static std::array<std::filesystem::path, 3> of(const std::filesystem::path& database);
    // The journal and the WAL: what SQLite reads as part of the database.
    static std::array<std::filesystem::path, 2> journalsOf(const std::filesystem::path& database);
    // LinkToNothing: a link that leads nowhere or round in a loop. NoFile: a folder, a FIFO, a
    // device, or a link that leads to anything.
    static Standing standingOf(const std::filesystem::path& companion);

    // The first companion beside database that stands there but is no regular file itself (a
    // folder, a FIFO, a device, a link of any kind); nullopt when each is a regular file or absent.
    static std::optional<std::filesystem::path> firstNoFile(const std::filesystem::path& database);
    // Whether any companion stands beside database.
    static bool anyStands(const std::filesystem::path& database);
    // Whether SQLite would meet a journal or WAL beside database that it cannot read as one: a
    // folder, a FIFO, a device, or a link that leads somewhere. A link leading nowhere is none to it.
    static bool hasUnreadableJournal(const std::filesystem::path& database);

    // The super-journal that a journal names in the record at its end, read as SQLite reads it:
    // the name, its length, its checksum and the journal's magic last; nullopt when the journal
    // names none (no such record, a wrong checksum, an empty name or one longer than a path SQLite
    // takes).
    static std::optional<std::string> superJournalNamedBy(const std::filesystem::path& journal);
    // Whether the journal beside database names a super-journal where anything stands (a file, a
    // folder, a link, a FIFO). SQLite plays such a journal back and then deletes, or waits on, what
    // it names; a journal whose super-journal is nowhere is not hot to it.
    static bool namesStandingSuperJournal(const std::filesystem::path& database);

    // Renames each companion standing beside from to the same name beside to, never over anything
    // there; when one cannot move, those moved go back and the error tells why.
    [[nodiscard]] static std::error_code move(const std::filesystem::path& from,
                                              const std::filesystem::path& to);
    static void remove(const std::filesystem::path& database);
};

}  // namespace platform
