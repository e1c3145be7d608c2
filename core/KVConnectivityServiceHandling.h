#pragma once

// A handler of one received watch message.
class KVConnectivityServiceHandling {
public:
    virtual ~KVConnectivityServiceHandling() = default;
    virtual void handle() = 0;
};
