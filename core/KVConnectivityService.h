#pragma once

// The watch mirroring service. Only what the start-up needs so far: sending the whole
// database file after the exercise texts were reloaded.
class KVConnectivityService {
public:
    static KVConnectivityService& defaultService();

    void forceExportDatabase();
    int forcedExportCount() const { return forcedExportCount_; }

private:
    KVConnectivityService() = default;
    int forcedExportCount_ = 0;
};
