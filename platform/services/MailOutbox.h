#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// The folders of Mail in the data directory where composed messages land as .eml files: Outbox
// for sent ones, Drafts for saved ones.
class MailOutbox {
public:
    static std::filesystem::path outboxFolder();
    static std::filesystem::path draftsFolder();

    // Writes the message text under a new name in the folder, all or nothing; throws
    // std::filesystem::filesystem_error when the folder or the file cannot be written.
    static std::filesystem::path write(const std::filesystem::path& folder, const std::string& name,
                                       const std::string& text);
    // The .eml files of the folder, oldest name first.
    static std::vector<std::filesystem::path> messages(const std::filesystem::path& folder);
};

}  // namespace platform
