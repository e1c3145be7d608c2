#include "core/BusyWaits.h"

#include <sqlite3.h>

#include <atomic>

namespace {

constexpr int kFirstSleepOfAWaitMicroseconds = 1000;

std::atomic<bool> counting{false};
std::atomic<int> waits{0};
int (*systemSleep)(sqlite3_vfs*, int) = nullptr;

int countingSleep(sqlite3_vfs* vfs, int microseconds) {
    if (counting && microseconds == kFirstSleepOfAWaitMicroseconds) {
        ++waits;
    }
    return systemSleep(vfs, microseconds);
}

// The system's file system layer with its sleep counted, made the default once per process: the
// connections opened through it may outlive any one counter.
void installCountingLayer() {
    static sqlite3_vfs layer;
    static const bool installed = [] {
        sqlite3_initialize();
        layer = *sqlite3_vfs_find(nullptr);
        systemSleep = layer.xSleep;
        layer.zName = "kelvaro-counted-waits";
        layer.xSleep = countingSleep;
        return sqlite3_vfs_register(&layer, 1) == SQLITE_OK;
    }();
    counting = installed;
}

}  // namespace

BusyWaits::BusyWaits() {
    waits = 0;
    installCountingLayer();
}

BusyWaits::~BusyWaits() {
    counting = false;
}

int BusyWaits::count() const {
    return waits;
}
