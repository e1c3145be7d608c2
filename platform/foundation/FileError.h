#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace platform {

// Why a file operation failed, in the words the platform shows a person.
struct FileError {
    std::string localizedDescription;
    std::string localizedFailureReason;

    // The platform's English text in the person's language, its "%@" filled in order with the
    // items' names.
    static std::string describing(const std::string& englishText,
                                  const std::vector<std::filesystem::path>& items);
    // The item is not there: a link to nothing says where it leads.
    static FileError missing(const std::filesystem::path& item);
    // What the system said of the failure, in the person's language: "No such file or directory."
    static std::string reasonOf(const std::error_code& error);
};

}  // namespace platform
