#include "core/NoRoomToGrow.h"

NoRoomToGrow::NoRoomToGrow(const std::filesystem::path& file) {
    file_ = std::filesystem::weakly_canonical(file);
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&NoRoomToGrow::install));
}

NoRoomToGrow::~NoRoomToGrow() {
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&NoRoomToGrow::install));
}

// The limit cannot go below the pages the file has: it stays at their number.
int NoRoomToGrow::install(sqlite3* connection, char**, const sqlite3_api_routines*) {
    const char* name = sqlite3_db_filename(connection, "main");
    if (name != nullptr && std::filesystem::weakly_canonical(name) == file_) {
        sqlite3_exec(connection, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr);
    }
    return SQLITE_OK;
}
