#pragma once

#include <filesystem>
#include <string>

// A database put behind links as a person may keep it: its folder becomes a relative link to a
// folder elsewhere (as a data folder given as home/kv that is a link to big/kv), and the database
// there a link "../db/database.sql", which the system follows up from the folder the link really
// lies in, to elsewhere/db. Where the link's letters lead from the folder its name spells, a copy of
// the database stands as another file of the person's.
class DatabaseBehindLinks {
public:
    DatabaseBehindLinks(const std::filesystem::path& database, const std::filesystem::path& elsewhere);

    // The file the system opens through the links.
    const std::filesystem::path& target() const { return target_; }
    // The link as the person made it, and the person's other file, alone in its folder, as it was.
    bool untouched() const;

private:
    std::filesystem::path database_;
    std::filesystem::path target_;
    std::filesystem::path otherFile_;
    std::string otherBytes_;
};
