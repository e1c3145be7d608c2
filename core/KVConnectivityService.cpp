#include "core/KVConnectivityService.h"

KVConnectivityService& KVConnectivityService::defaultService() {
    static KVConnectivityService service;
    return service;
}

void KVConnectivityService::forceExportDatabase() {
    ++forcedExportCount_;
}
