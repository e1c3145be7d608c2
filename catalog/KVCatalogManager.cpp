#include "catalog/KVCatalogManager.h"

KVCatalogManager& KVCatalogManager::defaultManager() {
    static KVCatalogManager manager;
    return manager;
}

void KVCatalogManager::demoWorkoutNEW() {
    ++demoWorkoutRequests_;
}
