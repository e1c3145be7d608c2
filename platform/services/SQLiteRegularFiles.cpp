#include "platform/services/SQLiteRegularFiles.h"

#include <sqlite3.h>
#include <sys/stat.h>

namespace platform {

namespace {

constexpr const char* kName = "kelvaro-regular-files";

sqlite3_vfs* defaultVFS() {
    static sqlite3_vfs* const found = sqlite3_vfs_find(nullptr);
    return found;
}

// A missing file is the default VFS's to make; a link is judged by what it leads to.
int openRegularFile(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* openedFlags) {
    struct stat status {};
    if (name != nullptr && ::stat(name, &status) == 0 && !S_ISREG(status.st_mode)) {
        file->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    return defaultVFS()->xOpen(defaultVFS(), name, file, flags, openedFlags);
}

}  // namespace

const char* SQLiteRegularFiles::vfsName() {
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs copy = *defaultVFS();
        copy.pNext = nullptr;
        copy.zName = kName;
        copy.xOpen = openRegularFile;
        return copy;
    }();
    static const bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    return registered ? kName : nullptr;
}

}  // namespace platform
