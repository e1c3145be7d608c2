#include "core/KeptDatabaseConnection.h"

#include <sys/stat.h>

#include "core/KVDatabase.h"
#include "core/LogDateIndex.h"

sqlite3* KeptDatabaseConnection::handle() {
    const auto path = KVDatabase::databasePath();
    auto identity = identityOf(path);
    if (connection_.isOpen() && identity && identity == opened_) {
        return connection_.handle();
    }
    close();
    if (!connection_.open(path)) {
        return nullptr;
    }
    opened_ = identity ? identity : identityOf(path);
    LogDateIndex::ensure(connection_.handle());
    return connection_.handle();
}

void KeptDatabaseConnection::close() {
    connection_.close();
    opened_.reset();
}

std::optional<KeptDatabaseConnection::FileIdentity> KeptDatabaseConnection::identityOf(
    const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{path, status.st_dev, status.st_ino};
}
