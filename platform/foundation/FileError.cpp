#include "platform/foundation/FileError.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringFormat.h"

namespace platform {

std::string FileError::describing(const std::string& englishText,
                                  const std::vector<std::filesystem::path>& items) {
    std::vector<std::string> names;
    names.reserve(items.size());
    for (const auto& item : items) {
        names.push_back(item.filename().string());
    }
    return stringWithFormat(LocalizedSystem(englishText), names);
}

std::string FileError::reasonOf(const std::error_code& error) {
    return LocalizedSystem(error.message()) + ".";
}

}  // namespace platform
