#pragma once

#include <sqlite3.h>

#include <filesystem>

// Whether a file holds a usable database of this program: it opens, passes SQLite's quick check
// and has the tables EXERCISE, WORKOUT and LOG. A hot journal beside the file is played back
// first, as any connection would. A file that could not be read at that moment (a lock held
// elsewhere, an I/O error) is neither sound nor damaged: nothing is to be decided on it.
class DatabaseFileCheck {
public:
    enum class Verdict { Sound, Damaged, Unreadable };

    static Verdict judge(const std::filesystem::path& file);
    // The same answer, remembered while the file keeps its size and modification time; an
    // unreadable file is judged again at the next call.
    static Verdict judgeRemembered(const std::filesystem::path& file);

    static bool passesQuickCheck(sqlite3* connection);
    static bool hasSharedTables(sqlite3* connection);
};
