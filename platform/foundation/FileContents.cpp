#include "platform/foundation/FileContents.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>

namespace platform {

namespace fs = std::filesystem;

std::optional<Data> FileContents::read(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    const std::string text = bytes.str();
    return Data(text.begin(), text.end());
}

bool FileContents::replace(const fs::path& target, const std::function<bool(const fs::path&)>& write) {
    static std::atomic<unsigned> temporaryCounter{0};
    const fs::path temporary = target.parent_path() / ("." + target.filename().string() + ".tmp" +
                                                       std::to_string(temporaryCounter++));
    std::error_code error;
    if (!write(temporary)) {
        fs::remove(temporary, error);
        return false;
    }
    fs::rename(temporary, target, error);
    if (error) {
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace platform
