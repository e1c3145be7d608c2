#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The mark of an unconfirmed restore names each file that restore put, or was about to put, in the
// database's place: its identity (device and inode), its DatabaseChangeStamp, and a digest of every
// row of every table it held then. A file whose stamp is unchanged has seen no commit; the digest
// reads the rows, not the pages, so a VACUUM changes nothing of it, while any committed change of a
// row does. A start judges the file in place by them.
class RestoreMark {
public:
    // How the file in the database's place stands to the files the mark names.
    enum class Standing {
        // One of them, its rows as the restore put them in (or no sound database at all): putting
        // the kept file back loses nothing.
        AsRestored,
        // One of them, changed since: it holds work done after the restore.
        ChangedSinceRestore,
        // None of them: the restore never put its file in place, or was undone already.
        OtherFile,
        // Not to be told now (the file or the mark could not be read).
        Undecided,
    };

    // The mark that names file, beside what earlier (keeps the names of an earlier mark there) or
    // alone. False when file could not be read or the mark not written durably.
    [[nodiscard]] static bool write(const std::filesystem::path& mark, const std::filesystem::path& file,
                                    bool keepingEarlier);
    static Standing standingOf(const std::filesystem::path& mark, const std::filesystem::path& database);

private:
    struct NamedFile {
        dev_t device = 0;
        ino_t inode = 0;
        std::string digest;
        std::string stamp;
    };

    static std::optional<NamedFile> nameOf(const std::filesystem::path& file);
    // The files a mark names; empty for the empty mark of earlier versions, which named none;
    // nullopt when it cannot be read.
    static std::optional<std::vector<NamedFile>> read(const std::filesystem::path& mark);
    static std::string text(const std::vector<NamedFile>& files);
};
