#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/SQLiteConnection.h"

// For as long as the object lives, every statement that reads the column of the table fails (it
// does not compile) on the SQLiteConnections opened to the database on this thread, while every
// other statement runs: a read that fails between writes that succeed, as when another process's
// lock comes and goes between them or a page of the file is damaged. Connections opened before it
// and the test's own raw handles are not touched.
class FailingColumnRead {
public:
    FailingColumnRead(const std::filesystem::path& database, std::string table, std::string column);
    FailingColumnRead(const FailingColumnRead&) = delete;
    FailingColumnRead& operator=(const FailingColumnRead&) = delete;

    bool isActive() const { return shared_.has_value(); }

private:
    static int authorize(void* self, int action, const char* table, const char* column, const char*,
                         const char*);

    std::string table_;
    std::string column_;
    SQLiteConnection connection_;
    std::optional<SQLiteConnection::SharedOnThisThread> shared_;
};
