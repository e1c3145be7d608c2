#pragma once

#include <filesystem>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

// The settable state of a platform service (switches a person or a test sets), kept as a
// property list in Library of the data directory, so that a restart finds it again.
class ServiceStateFile {
public:
    // name: the file's name without extension ("CloudDrive").
    explicit ServiceStateFile(std::string name) : name_(std::move(name)) {}

    std::filesystem::path path() const;
    // Empty when the file is missing or unreadable.
    Dictionary read() const;
    bool write(const Dictionary& state) const;

    // A switch that is on until set off.
    bool flag(const std::string& key) const;
    void setFlag(const std::string& key, bool on) const;

private:
    std::string name_;
};

}  // namespace platform
